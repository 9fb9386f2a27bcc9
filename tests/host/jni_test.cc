// Java_EvtGen_nextEvent against a stand-in virtual machine that logs every
// array operation: the element layout of the seven arrays, the length checks
// before any write, and writes of exactly the event's elements.
// The event is a hand-filled MOMSET that the uninitialized dispatcher passes
// through unchanged (an unweighted event, WTMAIN = 1).
#include <gtest/gtest.h>
#include <jni.h>

#include <deque>
#include <string>
#include <vector>

#include "EvtGen.h"
#include "records/records.h"

namespace {

constexpr jint int_fill = -7777;
constexpr jdouble real_fill = -7777.25;
const char* const names[7] = {"nhep", "isthep", "idhep", "jmohep", "jdahep", "phep", "vhep"};
constexpr int per_entry[7] = {0, 1, 1, 2, 2, 5, 4};

// One Java array of the stand-in machine.
struct fake_array {
  std::string name;
  std::vector<jint> ints;
  std::vector<jdouble> reals;
};

// The stand-in machine: a JNI function table with the operations the entry
// point uses.  A region write outside an array is logged as such (a real
// machine would raise ArrayIndexOutOfBoundsException).
struct fake_vm {
  JNINativeInterface_ table{};
  JNIEnv env{};
  std::vector<std::string> log;
  std::deque<std::string> classes;
  bool pending = false;
  std::string thrown;  // "class: message" of the exception raised

  fake_vm();
};

fake_vm* vm = nullptr;

fake_array& array_of(jarray a) { return *reinterpret_cast<fake_array*>(a); }

template <class T>
void set_region(std::vector<T>& values, fake_array& a, jsize start, jsize length, const T* from) {
  vm->log.push_back("set " + a.name + " " + std::to_string(start) + " " + std::to_string(length));
  if (start < 0 || length < 0 || static_cast<size_t>(start) + length > values.size()) {
    vm->log.push_back("set outside " + a.name);
    return;
  }
  std::copy(from, from + length, values.begin() + start);
}

fake_vm::fake_vm() {
  env.functions = &table;
  table.GetArrayLength = [](JNIEnv*, jarray a) -> jsize {
    fake_array& f = array_of(a);
    vm->log.push_back("length " + f.name);
    return static_cast<jsize>(f.ints.size() + f.reals.size());
  };
  table.SetIntArrayRegion = [](JNIEnv*, jintArray a, jsize start, jsize length, const jint* from) {
    set_region(array_of(a).ints, array_of(a), start, length, from);
  };
  table.SetDoubleArrayRegion = [](JNIEnv*, jdoubleArray a, jsize start, jsize length,
                                  const jdouble* from) {
    set_region(array_of(a).reals, array_of(a), start, length, from);
  };
  table.FindClass = [](JNIEnv*, const char* name) {
    vm->classes.emplace_back(name);
    return reinterpret_cast<jclass>(&vm->classes.back());
  };
  table.ThrowNew = [](JNIEnv*, jclass c, const char* message) -> jint {
    vm->log.push_back("throw");
    vm->pending = true;
    vm->thrown = *reinterpret_cast<std::string*>(c) + ": " + message;
    return 0;
  };
  table.ExceptionCheck = [](JNIEnv*) -> jboolean { return vm->pending ? JNI_TRUE : JNI_FALSE; };
}

// The seven arrays, sized for `entries` entries (lengths[a] overrides one).
struct arrays7 {
  fake_array a[7];
  bool null[7] = {};

  explicit arrays7(int entries) {
    for (int k = 0; k < 7; ++k) {
      a[k].name = names[k];
      const size_t length = k == 0 ? 1 : static_cast<size_t>(per_entry[k] * entries);
      if (k < 5)
        a[k].ints.assign(length, int_fill);
      else
        a[k].reals.assign(length, real_fill);
    }
  }
  void resize(int k, size_t length) {
    if (k < 5)
      a[k].ints.resize(length, int_fill);
    else
      a[k].reals.resize(length, real_fill);
  }
  jarray ref(int k) { return null[k] ? nullptr : reinterpret_cast<jarray>(&a[k]); }

  void next_event(fake_vm& machine) {
    vm = &machine;
    Java_EvtGen_nextEvent(&machine.env, nullptr, static_cast<jintArray>(ref(0)),
                          static_cast<jintArray>(ref(1)), static_cast<jintArray>(ref(2)),
                          static_cast<jintArray>(ref(3)), static_cast<jintArray>(ref(4)),
                          static_cast<jdoubleArray>(ref(5)), static_cast<jdoubleArray>(ref(6)));
    vm = nullptr;
  }
  bool all_fill(int k) const {
    for (jint v : a[k].ints)
      if (v != int_fill) return false;
    for (jdouble v : a[k].reals)
      if (v != real_fill) return false;
    return true;
  }
};

// MOMSET with P2 = (1,2,3,4), Q2 = (5,6,7,8) and photons i = 1..nphoton of
// momentum (10i+1, 10i+2, 10i+3, 10i+4): every component is distinct.
void set_event(int nphoton) {
  for (int k = 0; k < 4; ++k) {
    MOMSET.P2[k] = 1 + k;
    MOMSET.Q2[k] = 5 + k;
  }
  for (int i = 1; i <= nphoton; ++i)
    for (int k = 1; k <= 4; ++k) quorix::pho(MOMSET.PHO, i, k) = 10 * i + k;
  MOMSET.NPHO = nphoton;
  WGTALL.WTMAIN = 1.0;
}

// Every length first, then one region write per array of exactly the
// event's n entries, in the order of the arguments.
std::vector<std::string> expected_copy_log(int n) {
  std::vector<std::string> log;
  for (const char* name : names) log.push_back(std::string("length ") + name);
  for (int k = 0; k < 7; ++k)
    log.push_back(std::string("set ") + names[k] + " 0 " +
                  std::to_string(k == 0 ? 1 : per_entry[k] * n));
  return log;
}

TEST(NextEvent, CopiesEachEntryIntoItsElementsArrayByArray) {
  set_event(2);
  arrays7 arrays(5);  // room for 5 entries, the event has 4
  fake_vm machine;
  arrays.next_event(machine);

  EXPECT_EQ(machine.log, expected_copy_log(4));
  EXPECT_FALSE(machine.pending) << machine.thrown;
  EXPECT_EQ(arrays.a[0].ints, (std::vector<jint>{4}));
  const jint f = int_fill;
  EXPECT_EQ(arrays.a[1].ints, (std::vector<jint>{1, 1, 1, 1, f}));
  EXPECT_EQ(arrays.a[2].ints, (std::vector<jint>{11, -11, 22, 22, f}));
  EXPECT_EQ(arrays.a[3].ints, (std::vector<jint>{0, 0, 0, 0, 0, 0, 0, 0, f, f}));
  EXPECT_EQ(arrays.a[4].ints, (std::vector<jint>{0, 0, 0, 0, 0, 0, 0, 0, f, f}));
  const jdouble r = real_fill;
  // clang-format off
  EXPECT_EQ(arrays.a[5].reals,
            (std::vector<jdouble>{1, 2, 3, 4, 0, 5, 6, 7, 8, 0, 11, 12, 13, 14, 0,
                                  21, 22, 23, 24, 0, r, r, r, r, r}));
  // clang-format on
  std::vector<jdouble> vertices(16, 0.0);
  vertices.insert(vertices.end(), 4, r);
  EXPECT_EQ(arrays.a[6].reals, vertices);

  // A shorter event overwrites its own entries and leaves the longer one's
  // third and fourth entries in place.
  set_event(0);
  arrays.next_event(machine);
  EXPECT_EQ(arrays.a[0].ints, (std::vector<jint>{2}));
  EXPECT_EQ(arrays.a[2].ints, (std::vector<jint>{11, -11, 22, 22, f}));
  // clang-format off
  EXPECT_EQ(arrays.a[5].reals,
            (std::vector<jdouble>{1, 2, 3, 4, 0, 5, 6, 7, 8, 0, 11, 12, 13, 14, 0,
                                  21, 22, 23, 24, 0, r, r, r, r, r}));
  // clang-format on
  EXPECT_EQ(HEPEVT.NEVHEP, 2);
}

// Arrays exactly the event's size are accepted; one element fewer in any of
// them is refused before anything is written, naming the array.
TEST(NextEvent, RefusesAnArrayShorterThanTheEventAndWritesNothing) {
  for (int nphoton : {0, 100}) {
    const int n = nphoton + 2;
    for (int k = -1; k < 7; ++k) {
      SCOPED_TRACE("photons " + std::to_string(nphoton) + ", array " + (k < 0 ? "none" : names[k]));
      set_event(nphoton);
      arrays7 arrays(n);
      if (k >= 0) arrays.resize(k, (k == 0 ? 1 : per_entry[k] * n) - 1);
      fake_vm machine;
      arrays.next_event(machine);
      if (k < 0) {
        EXPECT_FALSE(machine.pending) << machine.thrown;
        EXPECT_EQ(arrays.a[0].ints[0], n);
        EXPECT_EQ(arrays.a[2].ints.back(), nphoton == 0 ? -11 : 22);
        EXPECT_EQ(arrays.a[5].reals.back(), 0.0);
        continue;
      }
      const int needed = k == 0 ? 1 : per_entry[k] * n;
      EXPECT_EQ(machine.thrown, "java/lang/IllegalArgumentException: nextEvent: array " +
                                    std::string(names[k]) + " has " + std::to_string(needed - 1) +
                                    " elements, the event needs " + std::to_string(needed));
      for (const std::string& entry : machine.log)
        EXPECT_EQ(entry.rfind("set", 0), std::string::npos);
      for (int j = 0; j < 7; ++j) EXPECT_TRUE(arrays.all_fill(j)) << names[j];
    }
  }
}

TEST(NextEvent, RefusesANullArrayAndWritesNothing) {
  for (int k = 0; k < 7; ++k) {
    SCOPED_TRACE(names[k]);
    set_event(0);
    arrays7 arrays(2);
    arrays.null[k] = true;
    fake_vm machine;
    arrays.next_event(machine);
    EXPECT_EQ(machine.thrown, "java/lang/NullPointerException: nextEvent: array " +
                                  std::string(names[k]) + " is null");
    for (int j = 0; j < 7; ++j) EXPECT_TRUE(arrays.all_fill(j)) << names[j];
  }
}

// Arrays far longer than the event: only the event's share is written, so
// the cost of a call follows the event, not the arrays.
TEST(NextEvent, WritesOnlyTheEventsShareOfLongArrays) {
  set_event(1);
  arrays7 arrays(100000);
  fake_vm machine;
  arrays.next_event(machine);
  EXPECT_EQ(machine.log, expected_copy_log(3));
  EXPECT_FALSE(machine.pending) << machine.thrown;
  EXPECT_EQ(arrays.a[5].reals[13], 14.0);  // the photon's energy, then its mass 0
  EXPECT_EQ(arrays.a[5].reals[14], 0.0);
  EXPECT_EQ(arrays.a[5].reals[15], real_fill);
}

}  // namespace
