/*
 * Keeps one app-wide editing input in a file-level pointer and runs every editing session and
 * keyboard change through it. becomeFirstResponder() and resignFirstResponder() change that
 * pointer before they call the subclass hooks, so a delegate that begins or ends editing from
 * inside a hook finds the state already updated. replaceCharacters() clamps the range, asks
 * shouldChangeText(), stores the new text, moves the caret and then calls textDidChange().
 */
#include "platform/ui/text_input.h"

#include "platform/ui/keyboard.h"
#include "platform/ui/keyboard_manager.h"
#include "platform/foundation/readings.h"
#include "platform/ui/view.h"

#include <algorithm>

namespace platform {

namespace {

TextInput* g_firstResponder = nullptr;
// Set while the editing moves from one input to another, so that the keyboard stays.
bool g_handingOver = false;

// Example: range {5,10} on length 8 becomes {5,3}, and range {12,2} becomes {8,0}.
TextRange clampRange(TextRange range, size_t length)
{
    size_t location = std::min(range.location, length);
    return { location, std::min(range.length, length - location) };
}

}

TextInput::TextInput() = default;

TextInput::~TextInput()
{
    // The subclass is already destroyed here, so editingDidEnd() cannot be called and only the
    // global state and the keyboard are reset.
    if (g_firstResponder == this) {
        g_firstResponder = nullptr;
        Keyboard::shared().hide();
        KeyboardManager::shared().editingDidEnd();
    }
}

TextInput* TextInput::firstResponder()
{
    return g_firstResponder;
}

std::shared_ptr<View> TextInput::firstResponderView()
{
    return g_firstResponder ? g_firstResponder->inputView().weak_from_this().lock() : nullptr;
}

bool TextInput::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    // Holds the view alive while delegate callbacks run.
    auto keep = inputView().weak_from_this().lock();
    if (!canBeginEditing())
        return false;
    if (TextInput* previous = g_firstResponder) {
        // Stops the previous input's resign from hiding the keyboard that this input is about to
        // show.
        g_handingOver = true;
        previous->resignFirstResponder();
        g_handingOver = false;
    }
    // The previous input's end-of-editing callback may have made another input the first
    // responder.
    if (g_firstResponder)
        return false;
    g_firstResponder = this;
    // The caret is placed before editingDidBegin(), so the delegate already sees it at the end.
    moveCaretToEnd();
    editingDidBegin();
    // The delegate may have ended the editing already.
    if (!isFirstResponder())
        return false;
    Keyboard::shared().show();
    KeyboardManager::shared().editingDidBegin(*this);
    return isFirstResponder();
}

bool TextInput::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    auto keep = inputView().weak_from_this().lock();
    // Cleared before editingDidEnd(), so a resign called again from inside the callback returns at
    // once.
    g_firstResponder = nullptr;
    editingDidEnd();
    // If the callback began editing in another input, that input now owns the keyboard.
    if (!g_handingOver && !g_firstResponder) {
        Keyboard::shared().hide();
        KeyboardManager::shared().editingDidEnd();
    }
    return true;
}

void TextInput::setSelectedRange(TextRange range)
{
    m_selection = clampRange(range, utf16Length(text()));
}

void TextInput::moveCaretToEnd()
{
    m_selection = { utf16Length(text()), 0 };
}

bool TextInput::replaceCharacters(TextRange range, std::string_view replacement)
{
    if (!isFirstResponder())
        return false;
    auto keep = inputView().weak_from_this().lock();
    std::string added(replacement);
    range = clampRange(range, utf16Length(text()));
    if (!shouldChangeText(range, added))
        return false;
    // The delegate may have changed the text itself and still let the change through.
    range = clampRange(range, utf16Length(text()));
    std::string changed = utf16ReplaceRange(text(), range.location, range.length, added);
    storeChangedText(std::move(changed), range, added);
    // Example: "abcd" with {1,2} replaced by "xyz" gives "axyzd", and the caret goes to 4. The
    // clamp keeps it within whatever text() holds after storing.
    m_selection = clampRange({ range.location + utf16Length(added), 0 }, utf16Length(text()));
    textDidChange();
    return true;
}

void TextInput::viewLeftWindow()
{
    if (isFirstResponder())
        resignFirstResponder();
}

void TextInput::resetForTests()
{
    g_firstResponder = nullptr;
    g_handingOver = false;
}

}
