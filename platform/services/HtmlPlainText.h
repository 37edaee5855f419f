#pragma once

#include <string>

namespace services {

// Readable plain text of an HTML document, for places that carry plain text only (a mail handed to
// xdg-email): paragraphs and line breaks become new lines, list items start with "- ", and every
// link keeps its address after its words ("words <address>"); scripts and styles are left out.
std::string plainTextFromHtml(const std::string& html);

}  // namespace services
