// The identity of the build that computes a batch's rows: two builds whose code differs in any
// byte have different identities, so that results of one are never taken for another's.
#pragma once

#include <string>

namespace molframe {

/// The identity of the executable or shared library that holds this function's code (never of
/// an interpreter that loaded it): "id <hex>" of its GNU build ID, the linker's hash of its
/// whole image, or where it has none "file <hash>" of the file's content (64-bit FNV-1a). Worked
/// out at the first call and kept; "unknown" when neither can be had (then no result is ever
/// taken as current).
const std::string& buildIdentity();

}  // namespace molframe
