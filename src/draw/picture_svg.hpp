// Picture documents: a laid-out picture as an SVG document of its own shapes.
#pragma once

#include <string>

#include "draw/frame_picture.hpp"

namespace molframe {

/// The picture as an SVG 1.1 document in pixel units: one element per shape (circle, line,
/// ellipse, rect, text) with two decimals, its title as <title>, texts in pictureFont or the
/// viewer's sans-serif face. Never fails.
std::string renderSvg(const Picture& picture);

}  // namespace molframe
