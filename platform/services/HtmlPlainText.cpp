/*
 * Turns an HTML string into readable plain text. libxml2 parses it leniently into a tree, and walk
 * visits the nodes depth first, feeding text, line breaks and block breaks into a TextWriter. The
 * writer collapses whitespace as it goes and trims the end once at the finish. Script, style and
 * head are skipped, images give their alt text, and links add their href after their words.
 */
#include "platform/services/HtmlPlainText.h"

#include <libxml/HTMLparser.h>

#include <cctype>
#include <set>
#include <string_view>

namespace services {

namespace {

// Elements whose content stands as a paragraph of its own; walk puts a block break before and
// after each.
bool isBlock(std::string_view name) {
    static const std::set<std::string_view> blocks = {
        "p",  "div",   "h1",         "h2",      "h3",      "h4",     "h5",     "h6",  "ul",     "ol",   "li",
        "tr", "table", "blockquote", "section", "article", "header", "footer", "pre", "center", "title"};
    return blocks.count(name) > 0;
}

// Collects text with HTML's whitespace rules: runs of blanks become one space, blocks and <br>
// end lines, at most one empty line in a row.
class TextWriter {
public:
    // A blank only marks a space as pending, and only after text that does not end a line, so "a
    // \n b" gives "a b" and blanks at a line's start vanish.
    void text(std::string_view chunk) {
        for (const char c : chunk) {
            if (std::isspace(static_cast<unsigned char>(c))) {
                pendingSpace_ = !out_.empty() && out_.back() != '\n';
            } else {
                if (pendingSpace_) out_ += ' ';
                pendingSpace_ = false;
                out_ += c;
            }
        }
    }
    void lineBreak() {
        pendingSpace_ = false;
        out_ += '\n';
    }
    // Leaves the text ending in exactly one empty line: "x" and "x\n" both become "x\n\n", and
    // "x\n\n" stays as it is. An empty start gets nothing, so the text never opens with blank
    // lines.
    void blockBreak() {
        pendingSpace_ = false;
        if (out_.empty()) return;
        if (out_.back() != '\n') out_ += '\n';
        if (out_.size() < 2 || out_[out_.size() - 2] != '\n') out_ += '\n';
    }
    // Trims out_ itself, so later writes would follow the trimmed text.
    const std::string& result() {
        while (!out_.empty() && (out_.back() == '\n' || out_.back() == ' ')) out_.pop_back();
        return out_;
    }
    // With since, lets walk read back exactly what one subtree wrote, which is the words of a
    // link.
    size_t size() const { return out_.size(); }
    std::string since(size_t start) const { return out_.substr(start); }

private:
    std::string out_;
    bool pendingSpace_ = false;
};

std::string attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value) return {};
    std::string result(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return result;
}

// Only spaces and newlines are stripped, since TextWriter writes no other blanks.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \n") - first + 1);
}

// Goes through a node and its following siblings, descending into the children of each element
// that is not skipped.
void walk(xmlNode* node, TextWriter& out) {
    for (; node; node = node->next) {
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            if (node->content) out.text(reinterpret_cast<const char*>(node->content));
            continue;
        }
        if (node->type != XML_ELEMENT_NODE) continue;
        const std::string_view name(reinterpret_cast<const char*>(node->name));
        if (name == "script" || name == "style" || name == "head") continue;
        if (name == "br") {
            out.lineBreak();
            continue;
        }
        if (name == "img") {
            const std::string alt = attribute(node, "alt");
            if (!alt.empty()) out.text(alt);
            continue;
        }
        const bool block = isBlock(name);
        if (block) out.blockBreak();
        if (name == "li") out.text("- ");
        // Taken after any "- " so that a link's words hold only its own text.
        const size_t start = out.size();
        walk(node->children, out);
        if (name == "a") {
            const std::string href = attribute(node, "href");
            const std::string words = trimmed(out.since(start));
            // A link whose words are its address says it once.
            if (!href.empty() && words != href) out.text(words.empty() ? href : " <" + href + ">");
        }
        if (block) out.blockBreak();
    }
}

}  // namespace

// An empty string returns at once, before any parse.
std::string plainTextFromHtml(const std::string& html) {
    if (html.empty()) return {};
    htmlDocPtr document =
        htmlReadMemory(html.data(), int(html.size()), nullptr, "UTF-8",
                       HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    // A document that cannot be built at all gives empty text.
    if (!document) return {};
    TextWriter out;
    walk(xmlDocGetRootElement(document), out);
    xmlFreeDoc(document);
    return out.result();
}

}  // namespace services
