#pragma once

// The wizard's few fixed English texts; every other text it shows comes from
// the language library.

inline constexpr wchar_t kInstallTitleSuffix[] = L" - Installation Wizard";
inline constexpr wchar_t kUninstallTitleSuffix[] = L" - Uninstallation Wizard";

// The close button's name where the language library has none.
inline constexpr wchar_t kCloseButtonName[] = L"Close";

inline constexpr wchar_t kSkinLoadError[] = L"Error loading bitmap";

// The face of the three labels' font.
inline constexpr wchar_t kLabelFontFace[] = L"Arial";
