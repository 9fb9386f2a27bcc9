/**
 * The QUORIX event generator seen from Java: one unweighted small-angle Bhabha
 * event (e+e- -> e+e- + n photons) per {@link #nextEvent} call, delivered in
 * the layout of the HEPEVT event record.
 *
 * <p>The methods are implemented by the native library {@code libquorix.so},
 * which is loaded from {@code java.library.path} when the class is loaded.
 * Call {@link #initialize} once (it reads {@code quorix.cmd} from the working
 * directory), {@link #nextEvent} once per wanted event, and {@link #finalize}
 * at the end. The generator's state belongs to the process, not to an
 * instance: keep one instance reachable for the whole run, since the garbage
 * collector calls {@code finalize()} on an unreachable one.
 *
 * <p>The generator runs one call at a time: calls from several threads (on
 * any instances) wait for each other, so each {@code nextEvent} receives a
 * whole event and the threads share out the one stream of events that a
 * single thread would get.
 */
public class EvtGen {
  static {
    System.loadLibrary("quorix");
  }

  /** Reads quorix.cmd, prints the banner and input report, sets up the generator. */
  public native void initialize();

  /**
   * Generates one event and copies it into the arrays; with n the number of
   * entries, entry i (1..n) goes to element i-1 of isthep and idhep, to
   * elements 2(i-1), 2(i-1)+1 of jmohep and jdahep, 5(i-1)..5(i-1)+4 of phep
   * (px, py, pz, E, mass in GeV) and 4(i-1)..4(i-1)+3 of vhep (x, y, z, t).
   * nhep[0] receives n. Elements beyond those are left as they are.
   *
   * @throws IllegalArgumentException if an array is shorter than its share of
   *     the event (1, n, n, 2n, 2n, 5n, 4n elements); nothing is written then
   * @throws NullPointerException if an array is null; nothing is written then
   */
  public native void nextEvent(int[] nhep, int[] isthep, int[] idhep, int[] jmohep,
      int[] jdahep, double[] phep, double[] vhep);

  /** Prints the closing line of the run. */
  @Override
  @SuppressWarnings("deprecation")  // the host interface names this method finalize
  public native void finalize();
}
