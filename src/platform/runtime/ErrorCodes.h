// The system's integer result codes: 0 is success, failures are negative 16-bit codes,
// and the engine's arithmetic reports 33 and 34. No exceptions cross a module boundary.
#pragma once

namespace platform {

namespace code {
inline constexpr int Success = 0;
inline constexpr int DomainError = 33; // argument outside a function's domain
inline constexpr int RangeError = 34;  // result out of range
inline constexpr int MinNotBelowMax = -24;
inline constexpr int LogRangeNotPositive = -25;
} // namespace code

} // namespace platform
