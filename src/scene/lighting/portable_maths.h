#pragma once

// Sine, cosine, logarithm, exponential and power that give the same bits on every machine and maths library, for
// light that is stored (lamp areas, wall light). Each returns the default quiet NaN where the result is not a
// number and never touches errno.
namespace wrn::scene::portable {

double sine(double x);
double cosine(double x);
double log(double x);
double exp(double x);
double power(double base, double exponent);

} // namespace wrn::scene::portable
