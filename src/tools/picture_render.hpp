// Picture files: a laid-out picture as an SVG document of its own shapes, or painted by cairo
// into a PNG image.
#pragma once

#include <string>

#include "tools/frame_picture.hpp"

namespace molframe::tools {

/// The picture as an SVG 1.1 document in pixel units: one element per shape (circle, line,
/// ellipse, rect, text) with two decimals, its title as <title>, texts in DejaVu Sans or the
/// viewer's sans-serif face. Never fails.
std::string renderSvg(const Picture& picture);

/// The picture as a PNG image of `pixelsPerUnit` pixels per picture pixel, on white.
/// Throws std::runtime_error when cairo fails.
std::string renderPng(const Picture& picture, double pixelsPerUnit = 2);

}  // namespace molframe::tools
