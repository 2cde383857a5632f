#pragma once
// Texts of the settings, profile and account screens.
#include <string>
#include <string_view>

namespace lobby {

inline constexpr std::string_view kCopiedToast = "Username copied";
inline constexpr std::string_view kPracticeLevelText = "Practice";
inline constexpr std::string_view kOpponentLevelPrefix = "Level ";
// Before the account's sign-in type in the profile editor.
inline constexpr std::string_view kLoginTypePrefix = "Account type: ";

inline constexpr float kAccountPopupHeight = 650;
inline constexpr std::string_view kGuestSignOutText =
    "You are playing as a guest. If you sign out, your coins and progress are lost for good.";
inline constexpr std::string_view kGuestSignOutYes = "Sign Out";
inline constexpr std::string_view kGuestSignOutNo = "Cancel";
inline constexpr std::string_view kDeleteAccountText =
    "Your account, coins and statistics will be deleted for good. This cannot be undone.";
inline constexpr std::string_view kDeleteAccountYes = "Delete";
inline constexpr std::string_view kDeleteAccountNo = "Keep";
inline constexpr std::string_view kSignedOutToast = "You are signed out.";

// The support mail: prefix, address, separators and the fixed parts of the body.
inline constexpr std::string_view kMailPrefix = "mailto:";
inline constexpr std::string_view kSupportAddress = "support@chiprow.example";
inline constexpr std::string_view kMailSubjectSeparator = "?subject=";
inline constexpr std::string_view kMailSubject = "chiprow support";
inline constexpr std::string_view kMailBodySeparator = "&body=";
inline constexpr std::string_view kMailVersionLabel = "App version: ";
inline constexpr std::string_view kMailUserIdLabel = "\nUser id: ";
inline constexpr std::string_view kMailPlatformLabel = "\nPlatform: ";
inline constexpr std::string_view kMailPlatform = "Android";
inline constexpr std::string_view kMailNameLabel = "\nName: ";
inline constexpr std::string_view kMailClosing = "\n\nTell us what happened:\n";
// Mail apps read '+' literally: the escaped spaces become %20.
inline constexpr std::string_view kMailEscapedSpace = "+";
inline constexpr std::string_view kMailSpace = "%20";

// The escaping of a mail link's subject and body.
std::string EscapeForMail(std::string_view text);

}  // namespace lobby
