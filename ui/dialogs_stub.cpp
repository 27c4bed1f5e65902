// Placeholder for the dialog boxes until they land.
#include "ui/dialogs.h"

// Answers as if the user had cancelled, without drawing or waiting for a key: numbers are -32767,
// names are emptied and confirmations are false. EditNumberField returns 27, the ASCII code of
// Esc, but leaves *value untouched, so its caller must go by the key.
KeyCode EditNumberField(int16_t, int16_t, int16_t*, int16_t, int16_t) { return 27; }
int16_t AskNumber(int16_t, int16_t, int16_t, int16_t, int16_t) { return -32767; }
void ChooseFromList(int16_t, int16_t, const char*, const std::vector<std::string>&, int16_t,
                    std::string& name, int16_t, int16_t, PictureCallback) {
  name.clear();
}
void AskNameFromList(int16_t, int16_t, const char*, const std::vector<std::string>&,
                     std::string& name) {
  name.clear();
}
void AskFileName(int16_t, int16_t, const char*, int16_t, std::string& name) { name.clear(); }
bool AskConfirm(int16_t, int16_t, const char*, const char*) { return false; }
void ShowNotice(int16_t, int16_t, const char*, const char*) {}
void ShowMessage(int16_t, int16_t, const char*, ...) {}
void NotYetAvailable() {}
