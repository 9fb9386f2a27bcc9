import java.io.BufferedOutputStream;
import java.io.DataOutputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.util.Arrays;
import java.util.HashMap;
import java.util.Map;
import java.util.concurrent.BrokenBarrierException;
import java.util.concurrent.CyclicBarrier;

/**
 * A host of the generator as a Java program would be, started by EvtGenTest in a
 * virtual machine of its own inside a fresh working directory. It calls
 * initialize, nextEvent and finalize, prints a marker line after each call (so
 * that the order of the library's and Java's output on the one standard output
 * can be checked), checks that no call writes outside the event's share of the
 * arrays, and records the events in a binary file for the driver.
 *
 * <p>Arguments, all key=value: mode=events|lengths|threads|speed, events=N,
 * entries=K (arrays sized for K entries), record=FILE, exit=return|system,
 * markers=yes|no, threads=T, block-seconds=S (speed), data-model=32|64 (the
 * virtual machine it must run in).
 *
 * <p>Record file, big-endian: per event n, then per entry ISTHEP, IDHEP,
 * JMOHEP(1..2), JDAHEP(1..2) as int and PHEP(1..5), VHEP(1..4) as double.
 */
public final class HostRun {
  static final String[] NAMES = {"nhep", "isthep", "idhep", "jmohep", "jdahep", "phep", "vhep"};
  /** Elements of each array per entry (nhep: one element in all). */
  static final int[] PER_ENTRY = {0, 1, 1, 2, 2, 5, 4};
  static final int INT_FILL = -7777;
  static final double REAL_FILL = -7777.25;

  // Held for the whole run: finalize() of an unreachable instance would be
  // called by the garbage collector.
  static final EvtGen generator = new EvtGen();

  /** The seven arrays of one nextEvent call. */
  static final class Arrays7 {
    final Object[] arrays = new Object[7];

    /** Arrays of the given lengths, or null where the length is negative. */
    Arrays7(int[] lengths) {
      for (int a = 0; a < 7; a++) {
        if (lengths[a] < 0) continue;
        if (a < 5) {
          int[] values = new int[lengths[a]];
          Arrays.fill(values, INT_FILL);
          arrays[a] = values;
        } else {
          double[] values = new double[lengths[a]];
          Arrays.fill(values, REAL_FILL);
          arrays[a] = values;
        }
      }
    }

    static Arrays7 forEntries(int entries) {
      int[] lengths = new int[7];
      lengths[0] = 1;
      for (int a = 1; a < 7; a++) lengths[a] = PER_ENTRY[a] * entries;
      return new Arrays7(lengths);
    }

    int[] ints(int a) { return (int[]) arrays[a]; }
    double[] reals(int a) { return (double[]) arrays[a]; }

    void next() {
      generator.nextEvent(ints(0), ints(1), ints(2), ints(3), ints(4), reals(5), reals(6));
    }

    private Arrays7() {}

    Arrays7 copy() {
      Arrays7 c = new Arrays7();
      for (int a = 0; a < 7; a++) {
        if (arrays[a] instanceof int[]) c.arrays[a] = ints(a).clone();
        else if (arrays[a] != null) c.arrays[a] = reals(a).clone();
      }
      return c;
    }

    /** Whether array a holds, from element {@code from} on, bit for bit what it holds in before. */
    boolean sameFrom(Arrays7 before, int a, int from) {
      if (arrays[a] instanceof int[]) {
        int[] now = ints(a), old = before.ints(a);
        return Arrays.equals(now, from, now.length, old, from, old.length);
      }
      if (arrays[a] == null) return before.arrays[a] == null;
      double[] now = reals(a), old = before.reals(a);
      for (int i = from; i < now.length; i++) {
        if (Double.doubleToRawLongBits(now[i]) != Double.doubleToRawLongBits(old[i])) return false;
      }
      return true;
    }

    void record(DataOutputStream out) throws IOException {
      int n = ints(0)[0];
      out.writeInt(n);
      for (int i = 0; i < n; i++) {
        out.writeInt(ints(1)[i]);
        out.writeInt(ints(2)[i]);
        for (int k = 0; k < 2; k++) out.writeInt(ints(3)[2 * i + k]);
        for (int k = 0; k < 2; k++) out.writeInt(ints(4)[2 * i + k]);
        for (int k = 0; k < 5; k++) out.writeDouble(reals(5)[5 * i + k]);
        for (int k = 0; k < 4; k++) out.writeDouble(reals(6)[4 * i + k]);
      }
    }
  }

  static void fail(String message) {
    System.err.println("host: FAIL " + message);
    System.exit(3);
  }

  public static void main(String[] args) throws IOException {
    Map<String, String> options = new HashMap<>();
    for (String arg : args) {
      int eq = arg.indexOf('=');
      options.put(arg.substring(0, eq), arg.substring(eq + 1));
    }
    String model = options.get("data-model");
    if (model != null && !model.equals(System.getProperty("sun.arch.data.model"))) {
      fail("running in a " + System.getProperty("sun.arch.data.model")
          + "-bit virtual machine, " + model + "-bit wanted");
    }
    String mode = options.getOrDefault("mode", "events");
    int events = Integer.parseInt(options.getOrDefault("events", "0"));
    int entries = Integer.parseInt(options.getOrDefault("entries", "102"));
    boolean markers = !options.getOrDefault("markers", "yes").equals("no");
    String recordFile = options.get("record");
    DataOutputStream record = recordFile == null || mode.equals("threads") ? null
        : new DataOutputStream(new BufferedOutputStream(new FileOutputStream(recordFile)));

    generator.initialize();
    if (markers) System.out.println("host: initialized");

    switch (mode) {
      case "events": {
        Arrays7 arrays = Arrays7.forEntries(entries);
        for (int e = 1; e <= events; e++) {
          Arrays7 before = arrays.copy();
          arrays.next();
          int n = arrays.ints(0)[0];
          for (int a = 1; a < 7; a++) {
            if (!arrays.sameFrom(before, a, PER_ENTRY[a] * n)) {
              fail("event " + e + " (n = " + n + ") wrote " + NAMES[a] + " beyond its share");
            }
          }
          if (record != null) arrays.record(record);
          if (markers) System.out.println("host: event " + e);
        }
        break;
      }
      case "lengths": {
        // Arrays of exactly the event's share for n = 2 (the event of a
        // generator without a command file), then each one short or null.
        int[] minimal = {1, 2, 2, 4, 4, 10, 8};
        for (int a = 0; a < 7; a++) {
          for (String variant : new String[] {"short", "null"}) {
            int[] lengths = minimal.clone();
            lengths[a] = variant.equals("short") ? minimal[a] - 1 : -1;
            Arrays7 arrays = new Arrays7(lengths);
            Arrays7 before = arrays.copy();
            String outcome;
            try {
              arrays.next();
              outcome = "accepted";
            } catch (IllegalArgumentException | NullPointerException ex) {
              outcome = ex.getClass().getName() + ": " + ex.getMessage();
            }
            boolean untouched = true;
            for (int b = 0; b < 7; b++) untouched &= arrays.sameFrom(before, b, 0);
            System.out.println("host: " + NAMES[a] + " " + variant + ": " + outcome
                + (untouched ? "; untouched" : "; WRITTEN"));
          }
        }
        Arrays7 arrays = new Arrays7(minimal);
        arrays.next();
        System.out.println("host: minimal lengths: n = " + arrays.ints(0)[0]);
        if (record != null) arrays.record(record);
        break;
      }
      case "threads": {
        // threads=T threads call nextEvent at once on the one generator,
        // events/T calls each, from a common start; each records its events
        // in FILE.k (k = 1..T). One more thread calls finalize once all are
        // done.
        int threads = Integer.parseInt(options.getOrDefault("threads", "2"));
        if (recordFile == null || events % threads != 0) fail("threads needs record=FILE and events divisible by threads");
        Thread.setDefaultUncaughtExceptionHandler((thread, ex) -> {
          ex.printStackTrace();
          fail(thread.getName() + " ended by " + ex);
        });
        CyclicBarrier start = new CyclicBarrier(threads);
        Thread[] workers = new Thread[threads];
        for (int t = 0; t < threads; t++) {
          String file = recordFile + "." + (t + 1);
          workers[t] = new Thread(() -> {
            try (DataOutputStream out = new DataOutputStream(
                     new BufferedOutputStream(new FileOutputStream(file)))) {
              Arrays7 arrays = Arrays7.forEntries(entries);
              start.await();
              for (int e = 1; e <= events / threads; e++) {
                Arrays7 before = arrays.copy();
                arrays.next();
                int n = arrays.ints(0)[0];
                for (int a = 1; a < 7; a++) {
                  if (!arrays.sameFrom(before, a, PER_ENTRY[a] * n)) {
                    fail(Thread.currentThread().getName() + ", event " + e + " (n = " + n
                        + ") wrote " + NAMES[a] + " beyond its share");
                  }
                }
                arrays.record(out);
              }
            } catch (IOException | InterruptedException | BrokenBarrierException ex) {
              throw new IllegalStateException(ex);
            }
          }, "worker " + (t + 1));
          workers[t].start();
        }
        Thread closing = new Thread(() -> {
          for (Thread worker : workers) {
            try {
              worker.join();
            } catch (InterruptedException ex) {
              throw new IllegalStateException(ex);
            }
          }
          generator.finalize();
        }, "finalize");
        closing.start();
        try {
          closing.join();
        } catch (InterruptedException ex) {
          throw new IllegalStateException(ex);
        }
        break;
      }
      case "speed": {
        // Cost of one nextEvent call with arrays for 102, 4000 and 10^6
        // entries. The lengths take turns in rounds of blocks of about
        // block-seconds each, so that the load of the shared machine falls on
        // all alike; per length the median over the rounds goes to standard
        // error, in microseconds per call.
        int[] sizes = {102, 4000, 1000000};
        int rounds = 7;
        long block = (long) (1e9 * Double.parseDouble(options.getOrDefault("block-seconds", "0.2")));
        Arrays7[] arrays = new Arrays7[sizes.length];
        for (int s = 0; s < sizes.length; s++) arrays[s] = Arrays7.forEntries(sizes[s]);
        double[][] micros = new double[sizes.length][rounds];
        for (int r = -1; r < rounds; r++) {  // round -1 warms up
          for (int s = 0; s < sizes.length; s++) {
            long calls = 0;
            long start = System.nanoTime();
            long elapsed;
            do {
              arrays[s].next();
              calls++;
            } while ((elapsed = System.nanoTime() - start) < block);
            if (r >= 0) micros[s][r] = elapsed * 1e-3 / calls;
          }
        }
        for (int s = 0; s < sizes.length; s++) {
          double[] sorted = micros[s].clone();
          Arrays.sort(sorted);
          System.err.printf("host: arrays for %d entries: %.3f us per call (median of %d rounds,"
              + " %.3f to %.3f)%n", sizes[s], sorted[rounds / 2], rounds, sorted[0], sorted[rounds - 1]);
        }
        break;
      }
      default:
        fail("unknown mode " + mode);
    }

    if (!mode.equals("threads")) generator.finalize();
    if (record != null) record.close();
    if (options.getOrDefault("exit", "return").equals("system")) System.exit(0);
  }
}
