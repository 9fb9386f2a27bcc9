import java.io.BufferedInputStream;
import java.io.DataInputStream;
import java.io.EOFException;
import java.io.File;
import java.io.IOException;
import java.lang.ProcessBuilder.Redirect;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.concurrent.TimeUnit;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;

/**
 * Tests of the host class EvtGen against the built library. Each case starts
 * HostRun in a virtual machine of its own (with checked JNI) in a fresh
 * temporary working directory, then checks its standard output, fort.16 and
 * the recorded events.
 *
 * <p>Usage: EvtGenTest CASE --java=JVM --library-dir=DIR --classpath=CP
 * --data-model=32|64 [--reference-java=JVM --reference-library-dir=DIR]
 */
public final class EvtGenTest {
  static final String TRACE_INITIALIZE = "Java JNI: Calling C++ function initialize";
  static final String TRACE_FINALIZE = "Java JNI: Calling C++ function finalize";
  static final String FINALIZE = " QUORIX FINALIZE";
  static final String NO_FILE = " +++ quorix_read_cmd: could not open quorix.cmd ! ++";
  static final String NO_INPUT = " +++ QUORIXGEN: Problems reading input! +++";
  static final String DUMPS = " =====================DUMPS====================";

  // The host's run settings; ENERGY is read as a 32-bit real, 91.187f.
  static final String HOST_SETTINGS = String.join("\n",
      "/ run settings of the host",
      "RUNNUMBER=7",
      "EVENTS=5",
      "EVENTSTOPRINT=3",
      "ENERGY=91.187",
      "THETAMIN=0.024",
      "THETAMAX=0.058",
      "IRCUT=0.001",
      "");
  static final double BEAM_ENERGY = (double) 91.187f / 2;

  static Map<String, String> options = new HashMap<>();
  static int passed = 0;
  static final List<String> failures = new ArrayList<>();

  static void check(boolean condition, String what) {
    if (condition) {
      passed++;
    } else {
      failures.add(what);
      System.out.println("FAILED: " + what);
    }
  }

  static void checkEquals(Object expected, Object actual, String what) {
    check(expected.equals(actual), what + "\n  expected: " + expected + "\n  actual:   " + actual);
  }

  /** One finished host run: its directory, exit status and output. */
  static final class Run {
    Path dir;
    int status;
    String stdout;
    String stderr;

    /** Standard output as lines, without the end-of-line of the last. */
    List<String> lines() {
      List<String> all = Arrays.asList(stdout.split("\n", -1));
      return all.get(all.size() - 1).isEmpty() ? all.subList(0, all.size() - 1) : all;
    }
    String file(String name) throws IOException {
      Path path = dir.resolve(name);
      return Files.exists(path) ? Files.readString(path, StandardCharsets.ISO_8859_1) : null;
    }
    List<Event> events(String name) throws IOException { return Event.read(dir.resolve(name)); }
  }

  static final List<Path> directories = new ArrayList<>();
  /** Hosts run with -Xcheck:jni, which checks every JNI call and guards the array copies. */
  static boolean checkedJni = true;

  /**
   * Where not null, what the log file LOG holds before the host starts, which
   * then appends its standard output and standard error to it (Run.stdout is
   * the log then).
   */
  static String logStart = null;
  static final String LOG = "job.log";

  /** Runs HostRun with the given command file (null: none) and arguments. */
  static Run host(String commandFile, boolean reference, String... args) throws Exception {
    Run run = new Run();
    run.dir = Files.createTempDirectory("quorix-java-");
    directories.add(run.dir);
    if (commandFile != null) Files.writeString(run.dir.resolve("quorix.cmd"), commandFile);
    List<String> command = new ArrayList<>();
    command.add(options.get(reference ? "reference-java" : "java"));
    if (checkedJni) command.add("-Xcheck:jni");
    command.add("-Djava.library.path="
        + options.get(reference ? "reference-library-dir" : "library-dir"));
    command.add("-cp");
    command.add(options.get("classpath"));
    command.add("HostRun");
    command.addAll(Arrays.asList(args));
    if (!reference) command.add("data-model=" + options.get("data-model"));
    ProcessBuilder builder = new ProcessBuilder(command).directory(run.dir.toFile());
    if (logStart == null) {
      builder.redirectOutput(run.dir.resolve("host.out").toFile());
      builder.redirectError(run.dir.resolve("host.err").toFile());
    } else {
      // Two opens of the one file, each appending: two descriptions of it.
      File log = run.dir.resolve(LOG).toFile();
      Files.writeString(log.toPath(), logStart);
      builder.redirectOutput(Redirect.appendTo(log));
      builder.redirectError(Redirect.appendTo(log));
    }
    Process process = builder.start();
    if (!process.waitFor(300, TimeUnit.SECONDS)) {
      process.destroyForcibly();
      throw new IllegalStateException("host run did not end: " + command);
    }
    run.status = process.exitValue();
    run.stdout = logStart == null ? run.file("host.out") : run.file(LOG);
    run.stderr = logStart == null ? run.file("host.err") : "";
    if (run.status != 0) {
      System.out.println("host run " + command + " in " + run.dir + " ended with " + run.status
          + "; standard error:\n" + run.stderr);
    }
    check(run.status == 0, "host run exits with status 0");
    check(!run.stdout.contains("WARNING") && !run.stderr.contains("WARNING"),
        "checked JNI reports no warning");
    return run;
  }

  /** One event as recorded by HostRun. */
  static final class Event {
    int n;
    int[] isthep, idhep, jmohep, jdahep;
    double[] phep, vhep;

    /** Every field of the event as text, the reals by their bits: equal keys, equal events. */
    String key() {
      StringBuilder text = new StringBuilder().append(n).append(Arrays.toString(isthep))
          .append(Arrays.toString(idhep)).append(Arrays.toString(jmohep)).append(Arrays.toString(jdahep));
      for (double v : phep) text.append(' ').append(Long.toHexString(Double.doubleToRawLongBits(v)));
      for (double v : vhep) text.append(' ').append(Long.toHexString(Double.doubleToRawLongBits(v)));
      return text.toString();
    }

    static List<Event> read(Path file) throws IOException {
      List<Event> events = new ArrayList<>();
      try (DataInputStream in = new DataInputStream(
               new BufferedInputStream(Files.newInputStream(file)))) {
        while (true) {
          Event e = new Event();
          try {
            e.n = in.readInt();
            if (e.n < 0 || e.n > 4000) return events;  // not an event count: the counts tell
            e.isthep = new int[e.n];
            e.idhep = new int[e.n];
            e.jmohep = new int[2 * e.n];
            e.jdahep = new int[2 * e.n];
            e.phep = new double[5 * e.n];
            e.vhep = new double[4 * e.n];
            for (int i = 0; i < e.n; i++) {
              e.isthep[i] = in.readInt();
              e.idhep[i] = in.readInt();
              for (int k = 0; k < 2; k++) e.jmohep[2 * i + k] = in.readInt();
              for (int k = 0; k < 2; k++) e.jdahep[2 * i + k] = in.readInt();
              for (int k = 0; k < 5; k++) e.phep[5 * i + k] = in.readDouble();
              for (int k = 0; k < 4; k++) e.vhep[4 * i + k] = in.readDouble();
            }
          } catch (EOFException end) {
            return events;  // a host that died while writing leaves an event cut short
          }
          events.add(e);
        }
      }
    }
  }

  /** The structure every event has: 11, -11, then photons; status 1; no links, vertex or mass. */
  static void checkStructure(List<Event> events, String what) {
    boolean ok = true;
    for (Event e : events) {
      if (e.n < 2 || e.n > 102) {
        ok = false;
        continue;
      }
      for (int i = 0; i < e.n; i++) {
        int id = i == 0 ? 11 : i == 1 ? -11 : 22;
        ok &= e.isthep[i] == 1 && e.idhep[i] == id && e.phep[5 * i + 4] == 0.0;
      }
      ok &= Arrays.stream(e.jmohep).allMatch(v -> v == 0);
      ok &= Arrays.stream(e.jdahep).allMatch(v -> v == 0);
      ok &= Arrays.stream(e.vhep).allMatch(v -> v == 0.0);
    }
    check(ok, what + ": entries 11, -11, then 22; status 1; links, vertex and mass zero");
  }

  /**
   * Four-momentum balance against the beams, (0, 0, 0, sqrt(s)): the record
   * lacks only the photons removed below the energy cut, so what the final
   * state falls short of the beams is a sum of massless momenta, a vector of
   * energy at least its momentum (zero when no photon was removed).
   */
  static void checkBalance(List<Event> events, String what) {
    double roots = 2 * BEAM_ENERGY;
    double worst = Double.NEGATIVE_INFINITY;
    for (Event e : events) {
      double[] missing = {0, 0, 0, roots};
      for (int i = 0; i < e.n; i++) {
        if (e.isthep[i] != 1) continue;
        for (int c = 0; c < 4; c++) missing[c] -= e.phep[5 * i + c];
      }
      double momentum = Math.sqrt(missing[0] * missing[0] + missing[1] * missing[1] + missing[2] * missing[2]);
      worst = Math.max(worst, momentum - missing[3]);
    }
    check(!events.isEmpty() && worst <= 1e-10 * roots, what + ": the final state falls short of the beams by a"
        + " massless momentum sum, energy >= momentum to 1e-10 of sqrt(s) (largest excess " + worst + " GeV)");
  }

  static void checkCleared(List<Event> events, int count, String what) {
    checkEquals(count, events.size(), what + ": events recorded");
    checkStructure(events, what);
    boolean ok = true;
    for (Event e : events) ok &= e.n == 2 && Arrays.stream(e.phep).allMatch(v -> v == 0.0);
    check(ok, what + ": two entries with zero momenta");
  }

  // ---- the cases

  /** Without quorix.cmd: the two messages, then cleared events of two entries. */
  static void noCommandFile() throws Exception {
    Run run = host(null, false, "events=2", "entries=102", "record=events.bin");
    checkEquals(List.of(TRACE_INITIALIZE, NO_FILE, NO_INPUT, "host: initialized",
                    "host: event 1", "host: event 2", TRACE_FINALIZE, FINALIZE),
        run.lines(), "standard output");
    checkCleared(run.events("events.bin"), 2, "events");
  }

  /** Each array one element short of the event, or null: refused, nothing written. */
  static void arrayLengths() throws Exception {
    Run run = host(null, false, "mode=lengths", "record=events.bin");
    String[] names = {"nhep", "isthep", "idhep", "jmohep", "jdahep", "phep", "vhep"};
    int[] minimal = {1, 2, 2, 4, 4, 10, 8};
    List<String> expected = new ArrayList<>(List.of(TRACE_INITIALIZE, NO_FILE, NO_INPUT,
        "host: initialized"));
    for (int a = 0; a < 7; a++) {
      expected.add("host: " + names[a] + " short: java.lang.IllegalArgumentException: nextEvent: "
          + "array " + names[a] + " has " + (minimal[a] - 1) + " elements, the event needs "
          + minimal[a] + "; untouched");
      expected.add("host: " + names[a] + " null: java.lang.NullPointerException: nextEvent: "
          + "array " + names[a] + " is null; untouched");
    }
    expected.addAll(List.of("host: minimal lengths: n = 2", TRACE_FINALIZE, FINALIZE));
    checkEquals(expected, run.lines(), "standard output");
    checkCleared(run.events("events.bin"), 1, "event in arrays of the minimal lengths");
  }

  static String framed(String text) { return " =" + String.format("%48s", text) + " ".repeat(25) + "="; }
  static final String RULE = " " + "=".repeat(75);

  static String reportRow(String value, String description, String label) {
    return " =" + value + " ".repeat(16) + String.format("%20s%12s", description, label)
        + " ".repeat(7) + " =";
  }

  /** The lines of fort.16 that show the banner and the input report of the host's settings. */
  static void checkReport(String report, String what) {
    check(report != null, what + " exists");
    if (report == null) return;
    List<String> lines = Arrays.asList(report.split("\n", -1));
    for (String line : new String[] {
             RULE,
             framed("*   QUORIX version 4.04         *"),
             framed("  QUORX4: INPUT PARAMETRES       "),
             reportRow(String.format("%17d", 3001), " OPTIONS   switch  ", "KeyOpt"),
             reportRow(String.format("%17d", 1022), " RADIATION switch  ", "KeyRad"),
             // F17.8 of the energy as read (91.187f) and of the weak mixing angle;
             // the run-time writes no zero before the point.
             reportRow("      91.18699646", " CMS energy  [GeV] ", "CMSENE")}) {
      check(lines.contains(line), what + " holds the line\n  [" + line + "]");
    }
    // The host writes nothing on unit 16 after the input report, whose last
    // row, closing rule and empty line must all have reached the file.
    String end = reportRow("        .23190000", " weak mixing angle ", "SINW2 ") + "\n" + RULE + "\n\n";
    check(report.endsWith(end), what + " ends with the end of the input report\n  [" + end + "]");
  }

  /** A dump block: the DUMPS line, P1, Q1, P2, Q2, one PHO line per photon, SUM. */
  static void checkDump(List<String> block, Event e, int k) {
    int at = block.indexOf(DUMPS);
    check(at >= 0, "event " + k + " is dumped");
    if (at < 0) return;
    List<String> dump = block.subList(at + 1, block.size());
    checkEquals(4 + (e.n - 2) + 1, dump.size(), "event " + k + ": dump lines after DUMPS");
    if (dump.size() != 4 + (e.n - 2) + 1) return;
    double[] sum = new double[4];
    for (int line = 0; line < dump.size(); line++) {
      String label = line < 4 ? new String[] {" P1", " Q1", " P2", " Q2"}[line]
          : line < dump.size() - 1 ? "PHO" : "SUM";
      String text = dump.get(line);
      boolean layout = text.length() == 1 + 3 + 1 + 4 * 18 && text.startsWith(" " + label + " ");
      check(layout, "event " + k + ": dump line (1X,A3,1X,5F18.13) with " + label + ": [" + text + "]");
      if (!layout) return;
      double[] v = new double[4];
      for (int c = 0; c < 4; c++) v[c] = Double.parseDouble(text.substring(5 + 18 * c, 23 + 18 * c).trim());
      // P2, Q2 and the photons are entries 1, 2, 3.. of the record: the
      // printed 13 decimals agree with the array to rounding.
      int entry = line < 2 ? -1 : line < dump.size() - 1 ? line - 2 : -1;
      for (int c = 0; c < 4; c++) {
        if (entry >= 0) {
          check(Math.abs(v[c] - e.phep[5 * entry + c]) <= 1e-12,
              "event " + k + ": " + label + " component " + (c + 1) + " equals PHEP of entry " + (entry + 1));
          sum[c] += e.phep[5 * entry + c];
        } else if (label.equals("SUM")) {
          check(Math.abs(v[c] - sum[c]) <= 1e-11, "event " + k + ": SUM component " + (c + 1));
        }
      }
    }
  }

  /** The host's settings: report in fort.16, dumps of the first EVENTSTOPRINT events, records. */
  static void hostSettings() throws Exception {
    Run run = host(HOST_SETTINGS, false, "events=5", "entries=102", "record=events.bin");
    List<String> lines = run.lines();
    List<Event> events = run.events("events.bin");
    checkEquals(5, events.size(), "events recorded");
    checkStructure(events, "events");
    checkEquals(TRACE_INITIALIZE, lines.get(0), "first line");
    String[] names = {"RUNNUMBER", "EVENTS", "EVENTSTOPRINT", "ENERGY", "THETAMIN", "THETAMAX", "IRCUT"};
    for (int k = 0; k < names.length; k++) {
      check(lines.size() > k + 1 && lines.get(k + 1).startsWith(" Set " + String.format("%-13s", names[k]) + " to "),
          "command file line " + (k + 1) + " reported as set: " + names[k]);
    }
    int initialized = lines.indexOf("host: initialized");
    check(initialized > 0, "initialize returns");
    int from = initialized + 1;
    for (int k = 1; k <= 5 && from > 0; k++) {
      int marker = lines.indexOf("host: event " + k);
      check(marker >= from, "event " + k + " returns");
      if (marker < from) return;
      List<String> block = lines.subList(from, marker);
      if (k <= 3) checkDump(block, events.get(k - 1), k);
      else check(!block.contains(DUMPS), "event " + k + " is not dumped");
      from = marker + 1;
    }
    checkEquals(List.of(TRACE_FINALIZE, FINALIZE), lines.subList(Math.max(0, lines.size() - 2), lines.size()),
        "last lines");
    checkReport(run.file("fort.16"), "fort.16");
  }

  /** fort.16 is complete whether the virtual machine ends by returning from main or by System.exit. */
  static void exitPaths() throws Exception {
    Run returned = host(HOST_SETTINGS, false, "events=3", "exit=return");
    Run exited = host(HOST_SETTINGS, false, "events=3", "exit=system");
    checkReport(returned.file("fort.16"), "fort.16 after the return from main");
    checkReport(exited.file("fort.16"), "fort.16 after System.exit");
    checkEquals(returned.file("fort.16"), exited.file("fort.16"), "fort.16 of both endings");
    checkEquals(returned.stdout, exited.stdout, "standard output of both endings");
  }

  /**
   * A log that already holds two lines, to which the host's standard output
   * and standard error are appended through two descriptions of their own (as
   * a batch system opens a job's log): after the host has ended, by return
   * from main or by System.exit, and the driver has appended a line, the log
   * holds the two lines, then the host's whole output as it writes it to a
   * file of its own, then the driver's line.
   */
  static void log() throws Exception {
    String before = "job: first line before the host\njob: second line before the host\n";
    String after = "job: line after the host\n";
    for (String exit : new String[] {"return", "system"}) {
      String what = "log of a host ending by " + (exit.equals("return") ? "return from main" : "System.exit");
      String[] args = {"events=3", "exit=" + exit};
      Run own = host(HOST_SETTINGS, false, args);
      List<String> lines = own.lines();
      check(lines.size() > 2 && lines.get(0).equals(TRACE_INITIALIZE) && lines.get(1).startsWith(" Set RUNNUMBER")
          && lines.contains(TRACE_FINALIZE) && lines.get(lines.size() - 1).equals(FINALIZE),
          "host output of its own: the trace, the settings, the closing line");
      checkEquals("", own.stderr, "host writes nothing on standard error");
      logStart = before;
      Run logged = host(HOST_SETTINGS, false, args);
      logStart = null;
      Path log = logged.dir.resolve(LOG);
      Files.writeString(log, after, StandardOpenOption.APPEND);
      checkEquals(before + own.stdout + after, Files.readString(log, StandardCharsets.ISO_8859_1), what);
    }
  }

  /**
   * 2000 events of the host's settings: a rerun gives the same bytes; the
   * reference library (the other word size) gives the same entries, and the
   * same momenta to 1e-12 of the beam energy.
   */
  static void eventStream() throws Exception {
    String settings = HOST_SETTINGS.replace("EVENTSTOPRINT=3", "EVENTSTOPRINT=0");
    String[] args = {"events=2000", "entries=102", "record=events.bin", "markers=no"};
    Run first = host(settings, false, args);
    Run again = host(settings, false, args);
    check(Arrays.equals(Files.readAllBytes(first.dir.resolve("events.bin")),
              Files.readAllBytes(again.dir.resolve("events.bin"))),
        "a rerun records the same events bit for bit");
    List<Event> events = first.events("events.bin");
    checkEquals(2000, events.size(), "events recorded");
    checkStructure(events, "events");
    check(!first.stdout.contains(DUMPS), "EVENTSTOPRINT=0 dumps no event");
    if (!options.containsKey("reference-library-dir")) {
      System.out.println("no reference library given: the event stream is compared with itself only");
      return;
    }
    Run reference = host(settings, true, args);
    List<Event> other = reference.events("events.bin");
    checkEquals(events.size(), other.size(), "events recorded by the reference library");
    int sameEntries = 0;
    double largest = 0;
    for (int k = 0; k < Math.min(events.size(), other.size()); k++) {
      Event a = events.get(k), b = other.get(k);
      if (a.n != b.n || !Arrays.equals(a.isthep, b.isthep) || !Arrays.equals(a.idhep, b.idhep)
          || !Arrays.equals(a.jmohep, b.jmohep) || !Arrays.equals(a.jdahep, b.jdahep)) {
        check(false, "event " + (k + 1) + ": same entries in both libraries (n " + a.n + " and " + b.n + ")");
        break;
      }
      sameEntries++;
      for (int i = 0; i < a.phep.length; i++) largest = Math.max(largest, Math.abs(a.phep[i] - b.phep[i]));
      for (int i = 0; i < a.vhep.length; i++) largest = Math.max(largest, Math.abs(a.vhep[i] - b.vhep[i]));
    }
    checkEquals(events.size(), sameEntries, "events with the same entry count, identifiers, statuses and links");
    System.out.printf("largest momentum difference between the libraries: %.3g GeV%n", largest);
    check(largest <= 1e-12 * BEAM_ENERGY, "momenta agree to 1e-12 of the beam energy");
    checkEquals(first.stdout, reference.stdout, "standard output of both libraries");
  }

  static Map<String, Integer> multiset(List<Event> events) {
    Map<String, Integer> counts = new HashMap<>();
    for (Event e : events) counts.merge(e.key(), 1, Integer::sum);
    return counts;
  }

  /** Whether the events come in {@code stream} in this order (not necessarily one after the other). */
  static boolean inStreamOrder(List<Event> events, List<Event> stream) {
    int at = 0;
    for (Event e : events) {
      String key = e.key();
      while (at < stream.size() && !stream.get(at).key().equals(key)) at++;
      if (at++ == stream.size()) return false;
    }
    return true;
  }

  /**
   * 2, 4 and 8 threads call nextEvent at once on one generator, and one more
   * calls finalize at the end. The calls take turns, so the threads share out
   * the single thread's stream of events: every event complete and balanced,
   * the union that stream as a multiset, each thread's events in its order,
   * and standard output (settings, dumps of the first three events, the
   * closing line) byte for byte the single thread's.
   */
  static void threads() throws Exception {
    int events = 2000;
    String[] common = {"events=" + events, "entries=102", "markers=no", "record=events.bin"};
    Run single = host(HOST_SETTINGS, false, common);
    List<Event> stream = single.events("events.bin");
    checkEquals(events, stream.size(), "one thread: events recorded");
    checkStructure(stream, "one thread");
    checkBalance(stream, "one thread");
    List<String> lines = single.lines();
    List<Integer> dumps = new ArrayList<>();
    for (int i = 0; i < lines.size(); i++) if (lines.get(i).equals(DUMPS)) dumps.add(i);
    checkEquals(3, dumps.size(), "one thread: dumps printed");
    dumps.add(lines.indexOf(TRACE_FINALIZE));
    for (int k = 0; k + 1 < dumps.size() && k < 3; k++) {
      checkDump(lines.subList(dumps.get(k), Math.max(dumps.get(k), dumps.get(k + 1))), stream.get(k), k + 1);
    }
    Map<String, Integer> expected = multiset(stream);

    for (int threads : new int[] {2, 4, 8}) {
      String what = threads + " threads";
      List<String> args = new ArrayList<>(List.of(common));
      args.addAll(List.of("mode=threads", "threads=" + threads));
      Run run = host(HOST_SETTINGS, false, args.toArray(new String[0]));
      checkEquals(single.stdout, run.stdout, what + ": standard output is the single thread's");
      List<Event> all = new ArrayList<>();
      boolean ordered = true;
      for (int t = 1; t <= threads; t++) {
        List<Event> mine = run.events("events.bin." + t);
        checkEquals(events / threads, mine.size(), what + ": events recorded by thread " + t);
        ordered &= inStreamOrder(mine, stream);
        all.addAll(mine);
      }
      checkEquals(events, all.size(), what + ": events recorded in all");
      checkStructure(all, what);
      checkBalance(all, what);
      Map<String, Integer> got = multiset(all);
      int missing = 0;
      for (Map.Entry<String, Integer> entry : expected.entrySet()) {
        missing += Math.max(0, entry.getValue() - got.getOrDefault(entry.getKey(), 0));
      }
      check(got.equals(expected), what + ": the events of all threads are the single thread's stream as a"
          + " multiset (" + missing + " of " + events + " missing)");
      check(ordered, what + ": each thread's events come in the order of the stream");
    }
  }

  static final Pattern TIMING = Pattern.compile("host: arrays for (\\d+) entries: ([0-9.]+) us per call.*");
  /**
   * A copy of whole arrays makes a call with arrays for 4000 entries cost some
   * four times one with arrays for 102, and one for 10^6 entries thousands of
   * times; the noise of the interleaved rounds stays well inside this factor.
   */
  static final double BOUND = 2;

  /**
   * Cost of a nextEvent call with arrays for 102, 4000 and 10^6 entries: only
   * the event's share is copied, so longer arrays cost no more than the
   * shortest beyond the noise of a shared machine.
   */
  static void speed() throws Exception {
    String settings = HOST_SETTINGS.replace("EVENTSTOPRINT=3", "EVENTSTOPRINT=0");
    checkedJni = false;
    Run run = host(settings, false, "mode=speed", "markers=no",
        "block-seconds=" + options.getOrDefault("block-seconds", "0.2"));
    System.out.print(run.stderr);
    Map<Integer, Double> median = new HashMap<>();
    for (String line : run.stderr.split("\n")) {
      Matcher m = TIMING.matcher(line);
      if (m.matches()) median.put(Integer.parseInt(m.group(1)), Double.parseDouble(m.group(2)));
    }
    check(median.keySet().equals(Set.of(102, 4000, 1000000)), "all three array lengths timed");
    if (median.size() != 3) return;
    for (int entries : new int[] {4000, 1000000}) {
      check(median.get(entries) <= BOUND * median.get(102), "a call with arrays for " + entries
          + " entries costs at most " + BOUND + " times one with arrays for 102");
    }
  }

  static void deleteTree(Path dir) throws IOException {
    try (Stream<Path> paths = Files.walk(dir)) {
      paths.sorted(Comparator.reverseOrder()).map(Path::toFile).forEach(File::delete);
    }
  }

  public static void main(String[] args) throws Exception {
    if (args.length < 1) {
      System.err.println("usage: EvtGenTest CASE --java=JVM --library-dir=DIR --classpath=CP ...");
      System.exit(2);
    }
    for (int i = 1; i < args.length; i++) {
      int eq = args[i].indexOf('=');
      options.put(args[i].substring(2, eq), args[i].substring(eq + 1));
    }
    switch (args[0]) {
      case "no_command_file": noCommandFile(); break;
      case "array_lengths": arrayLengths(); break;
      case "host_settings": hostSettings(); break;
      case "exit_paths": exitPaths(); break;
      case "event_stream": eventStream(); break;
      case "log": log(); break;
      case "threads": threads(); break;
      case "speed": speed(); break;
      default:
        System.err.println("unknown case " + args[0]);
        System.exit(2);
    }
    System.out.println(args[0] + ": " + passed + " checks passed, " + failures.size() + " failed");
    if (failures.isEmpty()) {
      for (Path dir : directories) deleteTree(dir);
    } else {
      System.out.println("working directories kept: " + directories);
      System.exit(1);
    }
  }
}
