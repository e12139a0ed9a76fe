#pragma once
// The rows of data/texts.csv the screens show, by what they say (row 1 is the file's first line). Code uses
// these names, never a bare row number, so a moved row changes here only.
namespace textRows {

inline constexpr int kSignUp = 75;
inline constexpr int kInvalidNameTitle = 76;
inline constexpr int kNameMissing = 77;
inline constexpr int kNameTooLong = 78;
inline constexpr int kSignUpFailedTitle = 79;
inline constexpr int kSignUpFailedAdvice = 80;  // begins with a line break: it follows the backend's reason
inline constexpr int kSignUpFailedOk = 81;
inline constexpr int kNoConnectionTitle = 111;
inline constexpr int kNoConnectionMessage = 112;
inline constexpr int kNoConnectionOk = 113;
inline constexpr int kRestoreWithGooglePlay = 114;
inline constexpr int kRestoreWithGameCenter = 120;
inline constexpr int kClose = 147;
inline constexpr int kRetry = 148;
inline constexpr int kLoading = 162;
inline constexpr int kRandomName = 165;

}  // namespace textRows
