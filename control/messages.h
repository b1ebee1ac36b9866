// The program's own texts, as DOS strings: each ends with the "$" that the print service stops at.
// They are fixed, byte for byte, as the program has always printed them: the spelling
// ("enought", "580Ko"), the French message and the order of each "\r" and "\n" are the program's
// and stay as they are.
#pragma once

namespace msg {

#define ZORVA_USAGE_TEXT                          \
  "The Velmora Party 96 Invitation Intro\n\r\n\r" \
  "  Usage switch: ZORVA [SWITCH]\r\n"            \
  "     -3D disable 3D background\n\r"            \
  "     -S  disable background starfield\n\r"

inline constexpr char kUsage[] = ZORVA_USAGE_TEXT "$";
// A switch error prints this line and then the usage text.
inline constexpr char kSwitchError[] = "Switch error...\r\n$";
inline constexpr char kNotEnoughMemory[] = "Not enought memory, 580Ko needed...$";
inline constexpr char kDataFileNotFound[] = "Data file not found...$";
inline constexpr char kModuleLoadError[] = "Erreur lors du chargement du fichier ...\n\r$";

#undef ZORVA_USAGE_TEXT

}  // namespace msg
