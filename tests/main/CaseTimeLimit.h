#pragma once
// A time limit on each test case of a test program. A program runs many cases in one
// process, so the limit of the test runner covers them all; this one stops the program
// when one case runs too long, naming that case.

namespace testsupport {

// Registers the limit with GoogleTest; call after InitGoogleTest.
void LimitCaseTime(unsigned seconds);

}  // namespace testsupport
