#pragma once
// Text from outside the program (bank, PayPal and Stripe transactions,
// imported files) put into the markup of the rich-text controls and the
// message box. There it must show as it reads: a payer's "<br>" or "<red>"
// may not draw lines or colours, and a payer's "www." may not become a link
// that looks like one of the program's own.

#include <string>
#include <string_view>

namespace foundation {

// `text` safe to stand in markup: a word joiner (U+2060, drawn as nothing)
// follows every "<", so none starts a tag, and precedes every "http", "www."
// and "mailto:" (any case), so no word of it starts a link. Everything else
// is copied as it is.
std::string EscapeMarkup(std::string_view text);

}  // namespace foundation
