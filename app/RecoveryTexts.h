#pragma once
// The recovery messages, in the language of the save prompt they pair with. The English of
// each is kept beside it for the translation catalogs.

namespace quillo {

// %1 the file-name part of the document's name, %2 the date and time of its last change.
// "%1 was not saved when the program ended (%2). Restore it? No discards it, Cancel keeps it
// for the next start."
inline constexpr char kRestoreQuestion[] =
    "「%1」は保存されないまま終了しました（%2）。復元しますか？「いいえ」で破棄し、"
    "「キャンセル」で次回まで残します。";
// %1 the reason, %2 where the copy was moved.
// "The picture kept for recovery could not be read: %1\nIt was moved to %2."
inline constexpr char kRecoveryUnreadable[] =
    "復元用の画像を読めませんでした: %1\n%2 に移しました。";
// %1 the reason. Shown once a run.
// "The picture could not be kept for recovery: %1"
inline constexpr char kRecoveryNotWritten[] = "復元用の画像を保存できませんでした: %1";

}  // namespace quillo
