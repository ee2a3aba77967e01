// Texts inside SVG and HTML: each character that markup gives a meaning to becomes a
// character reference, everything else passes unchanged.
#include "draw/markup_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace molframe {
namespace {

TEST(MarkupTextTest, EscapesWhatMarkupReadsAndKeepsTheRest) {
    const struct {
        std::string text;
        std::string escaped;
    } cases[] = {
        {"", ""},
        {"C23 H21 N O", "C23 H21 N O"},
        {"a&b", "a&amp;b"},
        {"<title>", "&lt;title&gt;"},
        {"say \"x\"", "say &quot;x&quot;"},
        {"it's", "it&#39;s"},
        {"&amp;", "&amp;amp;"},
        {"\u00C5 #1?%", "\u00C5 #1?%"},
        {"a <b> & \"c\" 'd'", "a &lt;b&gt; &amp; &quot;c&quot; &#39;d&#39;"},
    };
    for (const auto& c : cases) EXPECT_EQ(escapeMarkup(c.text), c.escaped) << c.text;
}

}  // namespace
}  // namespace molframe
