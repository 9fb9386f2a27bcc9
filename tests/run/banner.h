// The package banner as it lands on the report unit, drawn out in full.
#pragma once

#include <string>

namespace quorix::testing {

// One string holds the exact bytes the report unit must receive for a banner, and the tests use
// both its text and its size to find where the following report starts. The raw literal keeps
// every space and line break, so it begins with two line feeds and ends with two; trimming or
// re-indenting changes the expected value.
inline const std::string expected_banner = R"(

 ===========================================================================
 =                                                                         =
 =                ***  *   *  ***  ****  *** *   *                         =
 =               *   * *   * *   * *   *  *   * *                          =
 =               * * * *   * *   * ****   *    *                           =
 =               *  *  *   * *   * *  *   *   * *                          =
 =                ** *  ***   ***  *   * *** *   *                         =
 =                                                                         =
 =               *********************************                         =
 =               *   QUORIX version 4.04         *                         =
 =               *********************************                         =
 ===========================================================================

)";

}  // namespace quorix::testing
