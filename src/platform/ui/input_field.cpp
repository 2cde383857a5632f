/*
 * Edits one line of text and mirrors it into a label, with a blinking caret while the edit runs.
 * Typed input passes the control character filter and the character limit, and listeners hear of
 * it only when the text really changes. Refresh rebuilds the label and placeholder from the
 * current state, after a change and in each LateUpdate. The edit and the router's focus are
 * separate states: Update ends the edit once the focus has moved on.
 */
#include "platform/ui/input_field.h"

#include <cmath>

#include "platform/engine/scene.h"
#include "platform/ui/input_router.h"

namespace ui {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

size_t CountChars(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += IsContinuation(c) ? 0 : 1;
  return n;
}

// Byte length of the first n characters.
size_t PrefixBytes(const std::string& s, size_t n) {
  // Stops at the lead byte of character n, so a character is never split: for the bytes C3 A9 31
  // and n = 1 it returns 2.
  size_t i = 0;
  for (size_t chars = 0; i < s.size(); ++i) {
    if (!IsContinuation(static_cast<unsigned char>(s[i])) && chars++ == n) break;
  }
  return i;
}

// Removes trailing UTF-8 continuation bytes, then the lead byte, so one backspace takes a whole
// character.
void DropLastChar(std::string& s) {
  while (!s.empty() && IsContinuation(static_cast<unsigned char>(s.back()))) s.pop_back();
  if (!s.empty()) s.pop_back();
}

// Typed text without control characters (a one-line field takes no breaks).
std::string Printable(const std::string& typed) {
  std::string out;
  for (unsigned char c : typed)
    if (c >= 0x20 && c != 0x7F) out.push_back(static_cast<char>(c));
  return out;
}

constexpr const char* kBullet = "\xE2\x80\xA2";

}  // namespace

std::string InputField::Limited(const std::string& value) const {
  if (characterLimit <= 0) return value;
  return value.substr(0, PrefixBytes(value, static_cast<size_t>(characterLimit)));
}

void InputField::SetText(const std::string& value) {
  const std::string next = Limited(value);
  if (next == text) return;
  text = next;
  Refresh();
  onValueChanged.Invoke(text);
}

void InputField::SetTextWithoutNotify(const std::string& value) {
  text = Limited(value);
  Refresh();
}

void InputField::OnEnable() { Refresh(); }

void InputField::OnDisable() {
  Selectable::OnDisable();
  if (editing_) DeactivateInputField();
  Refresh();
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  scene().input().focused = this;
  editing_ = true;
  caretSince_ = scene().time().unscaledTime;
  Refresh();
}

void InputField::DeactivateInputField() {
  // Another field may hold the focus by now, and it must keep it.
  if (scene().input().focused.get() == this) scene().input().focused = nullptr;
  if (editing_) EndEdit();
}

void InputField::EndEdit() {
  // Cleared before the listeners run, so one that deactivates the field does not raise onEndEdit
  // again.
  editing_ = false;
  Refresh();
  onEndEdit.Invoke(text);
}

void InputField::OnPointerClick(const engine::PointerEventData&) { ActivateInputField(); }

void InputField::OnTextInput(const std::string& typed, bool backspace, bool enter) {
  if (!editing_ || !IsInteractable()) return;
  // Backspace applies after the typed text: "ab" with a backspace adds just "a".
  std::string next = text + Printable(typed);
  if (backspace) DropLastChar(next);
  // Typing shows the caret at once.
  caretSince_ = scene().time().unscaledTime;
  SetText(next);
  // Comes after SetText, so onValueChanged is heard before onEndEdit.
  if (enter) DeactivateInputField();
}

void InputField::Update() {
  // The router drops the focus when the player presses somewhere else.
  if (editing_ && (scene().input().focused.get() != this || !IsInteractable())) DeactivateInputField();
}

void InputField::LateUpdate() {
  Selectable::LateUpdate();
  Refresh();
}

void InputField::Refresh() {
  if (Text* ph = placeholder.get()) ph->SetEnabled(text.empty());
  Text* label = textComponent.get();
  if (!label) return;
  shown_.clear();
  if (contentType == ContentType::Password) {
    for (size_t i = CountChars(text); i > 0; --i) shown_ += kBullet;
  } else {
    shown_ = text;
  }
  if (editing_) {
    // A space while the caret is off keeps the line from shifting as it blinks.
    const double t = scene().time().unscaledTime - caretSince_;
    // At 0.5 seconds a phase, t = 0.7 gives the space and t = 1.2 wraps to 0.2, which shows the
    // bar.
    shown_ += std::fmod(t, 2 * kCaretBlink) < kCaretBlink ? "|" : " ";
  }
  if (label->text != shown_) label->text = shown_;
}

}  // namespace ui
