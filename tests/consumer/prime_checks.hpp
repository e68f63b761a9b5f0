// The checks a consumer of nthprime's search library makes of its answers: see prime_checks.cpp.
// Linked from a library of the consumer's own, as a host library would link nthprime::search.
#pragma once

// The number of wrong answers, each described on standard error.
int countWrongAnswers();

// The fewest milliseconds of a few runs of the slowest query, nthPrime(203185709).
double worstQueryMilliseconds();
