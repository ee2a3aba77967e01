// Picture images: a laid-out picture painted by cairo into a PNG image.
#pragma once

#include <string>

#include "draw/frame_picture.hpp"

namespace molframe {

/// The picture as a PNG image of `pixelsPerUnit` pixels per picture pixel, on white, its texts
/// in pictureFont. Throws std::runtime_error when cairo fails.
std::string renderPng(const Picture& picture, double pixelsPerUnit = 2);

}  // namespace molframe
