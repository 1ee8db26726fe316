#pragma once

// The app's bundle of read-only resources: pictures, the area list, texts. The folder is PB_RESOURCES when
// set, else <source folder>/resources.

#include <optional>
#include <string>
#include <string_view>

namespace platform::bundle {

std::string resourceDirectory();
// The path of "<name>.<type>" (or of `name` when the type is empty) in the folder; empty when missing.
std::string pathForResource(std::string_view name, std::string_view type = {});
// A text resource read as UTF-8; empty when missing.
std::string textResource(std::string_view name, std::string_view type = {});

// Texts shown to the user by key, from the table "Localizable.json" (an object of key -> text) in the
// resources; a key without an entry, or no table at all, gives the key itself.
std::string localizedString(std::string_view key);
// Tests: use this table instead (an object of key -> text); none: read the resource again.
void setLocalizedTableForTests(std::optional<std::string> json);

}
