// Without GDI every font is the built-in one.
#include "standin/glent/fonts.h"

std::unique_ptr<glent::Font> glent::loadSystemFont(const std::string&, std::uint32_t) { return nullptr; }
