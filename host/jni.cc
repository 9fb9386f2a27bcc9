// JNI entry points of the Java class EvtGen: a trace line, the run-control
// call, and for nextEvent the copy of the HEPEVT record into the caller's
// seven arrays (entry i of the record goes to element i-1, entry by entry).
#include <jni.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "EvtGen.h"  // written by javac from java/EvtGen.java
#include "io/io.h"
#include "quorix.h"
#include "records/records.h"

static_assert(sizeof(jint) == sizeof(int32_t) && sizeof(jdouble) == sizeof(double));

namespace {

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

// Copies the event's share of one HEPEVT field into a Java array through
// Get/Release in mode 0 (copy back, free the buffer).  A virtual machine that
// cannot supply the elements returns NULL, as a rule with an OutOfMemoryError
// pending; nothing is written then and the later arrays are left alone.
bool could_not_supply(JNIEnv* env, const target& to) {
  char message[96];
  std::snprintf(message, sizeof message,
                "nextEvent: the virtual machine could not supply the elements of %s", to.name);
  throw_java(env, "java/lang/OutOfMemoryError", message);
  return false;
}

bool copy_out(JNIEnv* env, const target& to, const jint* values) {
  const auto array = static_cast<jintArray>(to.array);
  jboolean is_copy = JNI_FALSE;
  jint* elements = env->GetIntArrayElements(array, &is_copy);
  if (elements == nullptr) return could_not_supply(env, to);
  std::memcpy(elements, values, sizeof(jint) * static_cast<size_t>(to.needed));
  env->ReleaseIntArrayElements(array, elements, 0);
  return true;
}

bool copy_out(JNIEnv* env, const target& to, const jdouble* values) {
  const auto array = static_cast<jdoubleArray>(to.array);
  jboolean is_copy = JNI_FALSE;
  jdouble* elements = env->GetDoubleArrayElements(array, &is_copy);
  if (elements == nullptr) return could_not_supply(env, to);
  std::memcpy(elements, values, sizeof(jdouble) * static_cast<size_t>(to.needed));
  env->ReleaseDoubleArrayElements(array, elements, 0);
  return true;
}

}  // namespace

JNIEXPORT void JNICALL Java_EvtGen_initialize(JNIEnv*, jobject) {
  trace("Java JNI: Calling C++ function initialize");
  initialize();
  std::fflush(stdout);
}

JNIEXPORT void JNICALL Java_EvtGen_finalize(JNIEnv*, jobject) {
  trace("Java JNI: Calling C++ function finalize");
  finalize();
  std::fflush(stdout);
}

JNIEXPORT void JNICALL Java_EvtGen_nextEvent(JNIEnv* env, jobject, jintArray nhep,
                                             jintArray isthep, jintArray idhep,
                                             jintArray jmohep, jintArray jdahep,
                                             jdoubleArray phep, jdoubleArray vhep) {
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

  // In the order of the arguments, each array released before the next is taken.
  if (!copy_out(env, targets[0], &HEPEVT.NHEP)) return;
  if (!copy_out(env, targets[1], HEPEVT.ISTHEP)) return;
  if (!copy_out(env, targets[2], HEPEVT.IDHEP)) return;
  if (!copy_out(env, targets[3], &HEPEVT.JMOHEP[0][0])) return;
  if (!copy_out(env, targets[4], &HEPEVT.JDAHEP[0][0])) return;
  if (!copy_out(env, targets[5], &HEPEVT.PHEP[0][0])) return;
  copy_out(env, targets[6], &HEPEVT.VHEP[0][0]);
}
