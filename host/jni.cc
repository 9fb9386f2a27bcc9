// JNI entry points of the Java class EvtGen: a trace line, the run-control
// call, and for nextEvent the copy of the HEPEVT record into the caller's
// seven arrays (entry i of the record goes to element i-1, entry by entry).
// The generator is one process-wide state, so the entry points take turns.
#include <jni.h>

#include <cstdint>
#include <cstdio>
#include <mutex>

#include "EvtGen.h"  // written by javac from java/EvtGen.java
#include "io/io.h"
#include "quorix.h"
#include "records/records.h"

static_assert(sizeof(jint) == sizeof(int32_t) && sizeof(jdouble) == sizeof(double));

namespace {

// Held by each entry point while the library runs and while the event is
// copied out: concurrent callers get whole events one at a time, in the
// order of the one stream a single caller would see.
std::mutex entry_lock;

// The package's unit 6 writes into the C stdout buffer and the virtual
// machine writes to the same descriptor from its own buffer, so stdout is
// flushed whenever control goes back to Java.
void trace(const char* line) {
  quorix::io::write(6, "(A)", line);
  std::fflush(stdout);
}

void throw_java(JNIEnv* env, const char* class_name, const char* message) {
  if (env->ExceptionCheck()) return;
  jclass exception = env->FindClass(class_name);
  if (exception != nullptr) env->ThrowNew(exception, message);
}

// One caller array: its name for messages and how many elements the event needs.
struct target {
  const char* name;
  jarray array;
  jsize needed;
};

// Copies the event's share of one HEPEVT field, the first `needed` values,
// into the first elements of a Java array; the rest of the array is neither
// read nor written, so the cost follows the event, not the array's length.
// The lengths are checked beforehand, so the region is always in range.
void copy_out(JNIEnv* env, const target& to, const jint* values) {
  env->SetIntArrayRegion(static_cast<jintArray>(to.array), 0, to.needed, values);
}

void copy_out(JNIEnv* env, const target& to, const jdouble* values) {
  env->SetDoubleArrayRegion(static_cast<jdoubleArray>(to.array), 0, to.needed, values);
}

}  // namespace

JNIEXPORT void JNICALL Java_EvtGen_initialize(JNIEnv*, jobject) {
  const std::lock_guard<std::mutex> hold(entry_lock);
  trace("Java JNI: Calling C++ function initialize");
  initialize();
  std::fflush(stdout);
}

JNIEXPORT void JNICALL Java_EvtGen_finalize(JNIEnv*, jobject) {
  const std::lock_guard<std::mutex> hold(entry_lock);
  trace("Java JNI: Calling C++ function finalize");
  finalize();
  std::fflush(stdout);
}

JNIEXPORT void JNICALL Java_EvtGen_nextEvent(JNIEnv* env, jobject, jintArray nhep, jintArray isthep,
                                             jintArray idhep, jintArray jmohep, jintArray jdahep,
                                             jdoubleArray phep, jdoubleArray vhep) {
  const std::lock_guard<std::mutex> hold(entry_lock);
  nextevent();
  std::fflush(stdout);

  // NHEP beyond the record's 4000 entries would make the copies read past
  // HEPEVT; such a record is refused rather than copied.
  const jint n = HEPEVT.NHEP;
  if (n < 0 || n > QUORIX_NMXHEP) {
    char message[96];
    std::snprintf(message, sizeof message, "nextEvent: HEPEVT holds NHEP = %d, outside 0..%d",
                  static_cast<int>(n), QUORIX_NMXHEP);
    throw_java(env, "java/lang/IllegalStateException", message);
    return;
  }

  // clang-format off
  const target targets[7] = {
      {"nhep", nhep, 1},         {"isthep", isthep, n},  {"idhep", idhep, n},
      {"jmohep", jmohep, 2 * n}, {"jdahep", jdahep, 2 * n}, {"phep", phep, 5 * n},
      {"vhep", vhep, 4 * n},
  };
  // clang-format on
  // Every array is checked before any is written, so a refused call leaves
  // all seven as the caller passed them.
  for (const target& to : targets) {
    char message[96];
    if (to.array == nullptr) {
      std::snprintf(message, sizeof message, "nextEvent: array %s is null", to.name);
      throw_java(env, "java/lang/NullPointerException", message);
      return;
    }
    const jsize length = env->GetArrayLength(to.array);
    if (length < to.needed) {
      std::snprintf(message, sizeof message,
                    "nextEvent: array %s has %d elements, the event needs %d", to.name,
                    static_cast<int>(length), static_cast<int>(to.needed));
      throw_java(env, "java/lang/IllegalArgumentException", message);
      return;
    }
  }

  // In the order of the arguments.
  copy_out(env, targets[0], &HEPEVT.NHEP);
  copy_out(env, targets[1], HEPEVT.ISTHEP);
  copy_out(env, targets[2], HEPEVT.IDHEP);
  copy_out(env, targets[3], &HEPEVT.JMOHEP[0][0]);
  copy_out(env, targets[4], &HEPEVT.JDAHEP[0][0]);
  copy_out(env, targets[5], &HEPEVT.PHEP[0][0]);
  copy_out(env, targets[6], &HEPEVT.VHEP[0][0]);
}
