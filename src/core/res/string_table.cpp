#include "core/res/string_table.h"

#include "core/res/translatable.h"

namespace tacklet {

std::string_view loadString(StringId id) {
    switch (id) {
        case IDS_SAVE:
            return QT_TRANSLATE_NOOP("StringTable", "保存(&V)");
        case IDS_ARRANGE:
            return QT_TRANSLATE_NOOP("StringTable", "メモの整列(&L)");
        case IDS_ABOUT:
            return QT_TRANSLATE_NOOP("StringTable", "バージョン情報(&B)...");
        case IDS_WINDOW_FAILED:
            return QT_TRANSLATE_NOOP("StringTable", "Windowが生成できませんでした。終了します。");
        case IDS_NEW:
            return QT_TRANSLATE_NOOP("StringTable", "新規作成(&E)...");
        case IDS_SETTINGS:
            return QT_TRANSLATE_NOOP("StringTable", "設定(&S)...");
        case IDS_DELETE_CAPTION:
            return QT_TRANSLATE_NOOP("StringTable", "メモ消去の確認");
        case IDS_DELETE_TEXT:
            return QT_TRANSLATE_NOOP("StringTable", "このメモを消去します。");
        case IDS_KEEP_AS_UNICODE:
            //: %1: the characters, %2: IDS_CLASSIC_COPY_KEPT_AS or nothing. Yes keeps the memos
            //: in UTF-8 from now on; No goes back to the memo's dialog.
            return QT_TRANSLATE_NOOP(
                "StringTable",
                "このメモには、メモのファイルの文字コード (シフトJIS) では保存できない文字が"
                "あります。\n\n文字: %1\n\n"
                "これからはメモをUnicode (UTF-8) で保存しますか?\n"
                "「はい」を選ぶと、次に保存するときからファイルがUTF-8になり、"
                "従来の形式のファイルしか読めないプログラムでは読めなくなります。%2\n\n"
                "「いいえ」を選ぶと、入力した文字はそのままで編集に戻ります。");
        case IDS_CLASSIC_COPY_KEPT_AS:
            //: Added to IDS_KEEP_AS_UNICODE. %1: where the present file will be kept.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "今のファイルは、次の名前で残しておきます。\n%1");

        case IDS_MENU_RESTORE:
            return QT_TRANSLATE_NOOP("StringTable", "元のサイズに戻す(&R)");
        case IDS_MENU_MAXIMIZE:
            return QT_TRANSLATE_NOOP("StringTable", "最大表示(&X)");
        case IDS_MENU_MOVE:
            return QT_TRANSLATE_NOOP("StringTable", "移動(&M)");
        case IDS_MENU_CLOSE:
            return QT_TRANSLATE_NOOP("StringTable", "閉じる(&C)");
        case IDS_MEMO_LIST_BLANK:
            //: In the icon's list of memos, a memo whose text is only spaces and line breaks.
            return QT_TRANSLATE_NOOP("StringTable", "(空白のメモ)");

        case IDS_SAVE_FAILED:
            //: %1: the file, %2: the reason.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "メモを保存できませんでした。\n\nファイル: %1\n理由: %2\n\n"
                                     "前回保存したメモはそのまま残っています。");
        case IDS_SAVE_FAILED_AT_CLOSE:
            //: %1: the file, %2: the reason. OK ends the program, Cancel goes on.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "メモを保存できませんでした。\n\nファイル: %1\n理由: %2\n\n"
                                     "OKで終了すると、前回保存したときのメモが残ります。"
                                     "ｷｬﾝｾﾙでTackletを終了せずに続けます。");
        case IDS_SETTINGS_SAVE_FAILED:
            //: %1: the file, %2: the reason.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "設定を保存できませんでした。\n\nファイル: %1\n理由: %2");
        case IDS_SETTINGS_SAVE_FAILED_AT_CLOSE:
            //: %1: the file, %2: the reason. OK ends the program, Cancel goes on.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "設定を保存できませんでした。\n\nファイル: %1\n理由: %2\n\n"
                                     "OKで終了すると、前回保存したときの設定が残ります。"
                                     "ｷｬﾝｾﾙでTackletを終了せずに続けます。");
        case IDS_DATA_DAMAGED:
            //: %1: the data file, %2: how many lines, %3: where the file was kept (or nothing).
            return QT_TRANSLATE_NOOP(
                "StringTable",
                "メモのファイルに読めないところがありました。\n\nファイル: %1\n"
                "すべては読めなかった行: %2 行\n\n"
                "読めたところだけを表示しています。%3");
        case IDS_DATA_UNREADABLE:
            //: %1: the data file, %2: the reason, %3: where the file was kept (or nothing).
            return QT_TRANSLATE_NOOP(
                "StringTable",
                "メモのファイルを開けませんでした。\n\nファイル: %1\n理由: %2\n\n"
                "このファイルは上書きしません。ファイルを開けるようにしてから、"
                "Tackletを起動し直してください。それまでメモは保存されません。%3");
        case IDS_SETTINGS_UNREADABLE:
            //: %1: the settings file, %2: the reason.
            return QT_TRANSLATE_NOOP(
                "StringTable",
                "設定のファイルを開けませんでした。\n\nファイル: %1\n理由: %2\n\n"
                "このファイルは上書きしません。それまでは既定の設定で動き、設定は保存されません"
                "。");
        case IDS_DAMAGED_KEPT_AS:
            //: Added to the end of a message. %1: the file the damaged data file was kept as.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "\n\n読み込む前のファイルは、次の名前で残してあります。\n%1");
        case IDS_LOCK_FAILED:
            //: %1: the lock file and what went wrong.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "Tackletを起動できませんでした。\n\n"
                                     "二重起動を防ぐためのロックファイルを作れません。\n理由: %1");
        //: %1: where the damaged version was kept.
        case IDS_DAMAGED_VERSION_KEPT:
            return QT_TRANSLATE_NOOP("StringTable",
                                     "メモのファイルが別のプログラムによって書き換えられましたが、"
                                     "読めないところがありました。\n\n"
                                     "画面のメモはそのままにして保存し直しました。"
                                     "書き換えられたファイルは、次の名前で残してあります。\n%1");
        case IDS_MERGED_CHANGED_ON_BOTH:
            //: Said without stopping the program. %1: how many memos.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "ほかのマシンで変更されたメモを取り込みました。%1 個のメモは"
                                     "こちらでもあちらでもそれぞれに変更されていたので、"
                                     "両方の版をメモとして表示しています。");
        case IDS_MERGED_KEPT_OVER_REMOVAL:
            //: Said without stopping the program. %1: how many memos.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "ほかのマシンで変更されたメモを取り込みました。%1 個のメモは"
                                     "一方で消去され、もう一方で変更されていたので、"
                                     "変更されたメモを残しています。");
        case IDS_EMPTIED_KEPT:
            //: Said without stopping the program. %1: where the memos were kept.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "メモのファイルが別のプログラムによって、メモが一つもない"
                                     "ファイルに書き換えられました。\n\n"
                                     "表示していたメモは、次の名前で残してあります。\n%1");
        case IDS_FILE_NOT_FOLLOWED:
            //: Said without stopping the program. %1: the data file, %2: the reason.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "メモのファイルを読むことも書くこともしません。\n\n"
                                     "ファイル: %1\n理由: %2\n\n画面のメモはそのままです。");
        case IDS_BACKUP_NOT_WRITTEN:
            //: Said without stopping the program. %1: the backup file, %2: the reason.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "ほかのマシンで変更されたメモを取り込みましたが、"
                                     "その前のメモをバックアップに残せませんでした。\n\n"
                                     "ファイル: %1\n理由: %2");
        case IDS_TYPED_KEPT:
            //: At the start after a session ended with a memo's dialog open. %1: where the
            //: memos with the text as typed were kept.
            return QT_TRANSLATE_NOOP(
                "StringTable",
                "前回、編集中のメモにシフトJISのファイルでは保存できない文字があるまま"
                "終了しました。\n\nファイルには編集前のメモを保存しました。"
                "入力したとおりのメモは、次の名前で残してあります。\n%1");
        case IDS_NOT_A_REGULAR_FILE:
            //: A reason in a message, where the system would say "Permission denied".
            return QT_TRANSLATE_NOOP(
                "StringTable", "通常のファイルではありません (FIFO、デバイスまたはソケットです)");
        case IDS_LINK_TARGET_MISSING:
            //: A reason in a message, where the system would say "Permission denied".
            return QT_TRANSLATE_NOOP(
                "StringTable",
                "シンボリックリンクの指す先にファイルがありません "
                "(リンク先のドライブやフォルダーがまだ使えないのかもしれません)");
        case IDS_LINK_APPEARED:
            //: A reason in a message: the data file became a link while the program ran.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "Tackletの起動後にシンボリックリンクに置き換えられました "
                                     "(ほかの人が置いたのかもしれません)");
        case IDS_ANOTHER_USERS_FILE:
            //: A reason in a message: the data file became another user's while the program ran.
            return QT_TRANSLATE_NOOP(
                "StringTable", "Tackletの起動後にほかのユーザーのファイルに置き換えられました");
        case IDS_REASON_NO_PERMISSION:
            //: A reason in a message: the system's EACCES or EPERM.
            return QT_TRANSLATE_NOOP("StringTable", "アクセスする権限がありません");
        case IDS_REASON_DISK_FULL:
            return QT_TRANSLATE_NOOP("StringTable", "ディスクに空きがありません");
        case IDS_REASON_QUOTA:
            return QT_TRANSLATE_NOOP("StringTable", "ディスクの使用量が上限に達しています");
        case IDS_REASON_READ_ONLY:
            return QT_TRANSLATE_NOOP("StringTable", "読み取り専用のディスクです");
        case IDS_REASON_NOT_FOUND:
            //: A reason in a message: the system's ENOENT.
            return QT_TRANSLATE_NOOP("StringTable", "ファイルかフォルダーが見つかりません");
        case IDS_REASON_FOLDER_IN_THE_WAY:
            //: A reason in a message: a folder where the file should be (EISDIR).
            return QT_TRANSLATE_NOOP("StringTable", "ファイルの場所にフォルダーがあります");
        case IDS_REASON_FILE_IN_THE_WAY:
            //: A reason in a message: a file where a folder on the path should be (ENOTDIR).
            return QT_TRANSLATE_NOOP("StringTable", "フォルダーの場所にファイルがあります");
        case IDS_REASON_DISK_ERROR:
            //: A reason in a message: the system's EIO.
            return QT_TRANSLATE_NOOP("StringTable", "ディスクの読み書きでエラーが起きました");
        case IDS_REASON_NAME_TOO_LONG:
            return QT_TRANSLATE_NOOP("StringTable", "名前が長すぎます");
        case IDS_REASON_LINK_LOOP:
            return QT_TRANSLATE_NOOP("StringTable",
                                     "シンボリックリンクが多すぎるか、輪になっています");
        case IDS_REASON_TOO_MANY_FILES:
            return QT_TRANSLATE_NOOP("StringTable", "開いているファイルが多すぎます");
        case IDS_REASON_NO_MEMORY:
            return QT_TRANSLATE_NOOP("StringTable", "メモリーが足りません");
        case IDS_REASON_BUSY:
            return QT_TRANSLATE_NOOP("StringTable", "ほかのプログラムが使っています");
        case IDS_REASON_EXISTS:
            return QT_TRANSLATE_NOOP("StringTable", "同じ名前のものがすでにあります");
        case IDS_REASON_OTHER:
            //: A reason in a message, for any other error of the system. %1: its name (EPROTO).
            return QT_TRANSLATE_NOOP("StringTable", "予期しないエラーです (%1)");

        case IDS_HELP:
            //: The output of tacklet --help. Keep the lines within 79 columns (a Japanese
            //: character takes two) and the options' descriptions in one column.
            return QT_TRANSLATE_NOOP(
                "StringTable",
                "使い方: tacklet [オプション]\n"
                "デスクトップに貼る付箋メモです。Tacklet はユーザーごとに一つだけ動きます。\n"
                "動いている間にもう一度起動すると、オプションをその Tacklet に渡して終わります。\n"
                "\n"
                "オプション:\n"
                "      --new [テキスト]    新しいメモを作って編集を始めます\n"
                "                          (テキストを付けると、それがメモに入ります)\n"
                "      --show-all          すべてのメモを表示して、いちばん手前に出します\n"
                "      --hide-all          すべてのメモを隠します\n"
                "      --toggle            表示中のメモがあれば全部隠し、なければ全部表示します\n"
                "                          (デスクトップのホットキーに割り当てるコマンドです)\n"
                "      --save              メモと設定を今すぐ保存します\n"
                "      --quit              保存してから Tacklet を終了します\n"
                "      --restore           最後に削除したメモを元の場所に戻します\n"
                "                          (続けて使うと、その前に削除したメモを戻します)\n"
                "      --backups           日ごとのバックアップと、そのメモの数を表示します\n"
                "      --autostart on|off  ログイン時に Tacklet を起動するかどうかを決めます\n"
                "  -h, --help              このヘルプを表示して終わります\n"
                "  -V, --version           バージョンを表示して終わります\n"
                "\n"
                "--new と --show-all は、Tacklet が動いていなければ起動します。ほかのコマンドは\n"
                "そのことを表示して、終了ステータス 3 で終わります。Tacklet のダイアログが\n"
                "開いている間はコマンドを受け付けず、何も変わりません。隠したメモもいつもどおり\n"
                "保存され、次に起動したときには表示されます。\n"
                "テキストには改行を含め、どんな文字でも入れられます。長さは 256 までで、\n"
                "改行は 2 と数えます (従来形式のデータファイルでは日本語の文字も 2 です)。\n"
                "'-' で始まるテキストは --new=テキスト の形で渡してください。\n"
                "\n"
                "終了ステータス: 0 完了、1 失敗、2 コマンドラインの誤り、\n"
                "                3 Tacklet が動いていない\n"
                "詳しくは man tacklet を見てください。\n");
        case IDS_USAGE:
            //: A mistake on the command line, on one line. %1: what was wrong.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "%1。使い方: tacklet [--new [テキスト] | --show-all | "
                                     "--hide-all | --toggle | --save | --quit | --restore | "
                                     "--backups | --autostart on|off | --help | --version]");
        case IDS_UNEXPECTED_ARGUMENT:
            //: %1: the argument, in quotes.
            return QT_TRANSLATE_NOOP("StringTable", "余分な引数 %1 があります");
        case IDS_TAKES_NO_VALUE:
            //: %1: the option, in quotes.
            return QT_TRANSLATE_NOOP("StringTable", "オプション %1 には値を付けられません");
        case IDS_ONE_COMMAND_AT_A_TIME:
            //: %1: the second command, in quotes.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "コマンドは一度に一つだけです (%1 が二つ目です)");
        case IDS_AUTOSTART_NEEDS_A_VALUE:
            return QT_TRANSLATE_NOOP("StringTable",
                                     "オプション '--autostart' には on か off を付けてください");
        case IDS_AUTOSTART_WRONG_VALUE:
            //: %1: what was given instead, in quotes.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "オプション '--autostart' に付けるのは on か off です "
                                     "(%1 は使えません)");
        case IDS_NEEDS_A_VALUE:
            //: %1: the option, in quotes.
            return QT_TRANSLATE_NOOP("StringTable", "オプション %1 には値が必要です");
        case IDS_UNKNOWN_OPTION:
            //: %1: the option, in quotes.
            return QT_TRANSLATE_NOOP("StringTable", "%1 というオプションはありません");
        case IDS_NEW_NOT_UTF8:
            return QT_TRANSLATE_NOOP("StringTable", "--new: テキストが UTF-8 ではありません");
        case IDS_NEW_CONTROL_CHARACTER:
            //: %1: the character, as U+XXXX.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "--new: テキストに制御文字 %1 があります。"
                                     "メモに入れられるのは改行とタブだけです");
        case IDS_NEW_TOO_LONG:
            //: In a classic (code page 932) data file. %1: the text's length, %2: the most a
            //: memo holds (a line break and a Japanese character count 2).
            return QT_TRANSLATE_NOOP("StringTable",
                                     "--new: テキストの長さは %1 です (改行と日本語の文字は 2 と"
                                     "数えます)。メモに入るのは %2 までです");
        case IDS_NEW_TOO_LONG_UNICODE:
            //: In a UTF-8 data file. %1: the text's length, %2: the most a memo holds (a line
            //: break counts 2, any character 1).
            return QT_TRANSLATE_NOOP("StringTable",
                                     "--new: テキストの長さは %1 です (改行は 2 と数えます)。"
                                     "メモに入るのは %2 までです");
        case IDS_NOT_RUNNING:
            return QT_TRANSLATE_NOOP("StringTable", "Tacklet は動いていません");
        case IDS_REPLY_BUSY:
            return QT_TRANSLATE_NOOP("StringTable",
                                     "Tacklet のダイアログが開いているので、何もしませんでした。"
                                     "ダイアログを閉じてから、もう一度実行してください");
        case IDS_REPLY_SAVE_FAILED:
            return QT_TRANSLATE_NOOP("StringTable",
                                     "メモを保存できませんでした。理由は Tacklet が表示します");
        case IDS_REPLY_QUIT_SAVE_FAILED:
            return QT_TRANSLATE_NOOP("StringTable",
                                     "メモを保存できなかったので、Tacklet は終了せずに動いて"
                                     "います。理由は Tacklet が表示します");
        case IDS_REPLY_QUIT_SAVE_FAILED_AT:
            //: The answer to --quit. %1: the file, %2: the reason.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "%1 を保存できなかったので、Tacklet は終了せずに動いて"
                                     "います: %2");
        case IDS_REPLY_REFUSED:
            return QT_TRANSLATE_NOOP("StringTable",
                                     "動いている Tacklet がコマンドを受け付けませんでした");
        case IDS_NO_ANSWER:
            //: %1: why.
            return QT_TRANSLATE_NOOP("StringTable", "動いている Tacklet から返事がありません: %1");
        case IDS_NO_COMMANDS_AT:
            //: Why no answer came. %1: the command socket.
            return QT_TRANSLATE_NOOP("StringTable", "%1 でコマンドを受け付けていません");
        case IDS_SOCKET_PATH_TOO_LONG:
            //: Why no answer came. %1: the command socket.
            return QT_TRANSLATE_NOOP("StringTable", "%1: ソケットのパスが長すぎます");
        case IDS_SOCKET_OF_ANOTHER_USER:
            //: Why no answer came. %1: the command socket.
            return QT_TRANSLATE_NOOP("StringTable", "%1: ほかのユーザーのソケットです");
        case IDS_ANSWER_TIMED_OUT:
            //: Why no answer came. %1: how many seconds were waited.
            return QT_TRANSLATE_NOOP("StringTable", "%1 秒待っても返事がありませんでした");
        case IDS_CONNECT_TIMED_OUT:
            //: Why no answer came: the running program took no connection. %1: how many
            //: seconds were waited.
            return QT_TRANSLATE_NOOP("StringTable", "%1 秒待っても接続を受け付けませんでした");
        case IDS_ANSWER_CONNECTION_CLOSED:
            //: Why no answer came.
            return QT_TRANSLATE_NOOP("StringTable", "返事をせずに接続を閉じました");
        case IDS_ANSWER_UNKNOWN:
            //: Why no answer came.
            return QT_TRANSLATE_NOOP("StringTable", "Tacklet の返事ではないものが返ってきました");
        case IDS_NO_DISPLAY:
            return QT_TRANSLATE_NOOP("StringTable",
                                     "メモを表示する画面がありません (DISPLAY が設定されていません)"
                                     "。X のセッションか、XWayland のある Wayland のセッションで"
                                     "起動してください");
        case IDS_CANNOT_CONNECT_X:
            //: %1: the X display.
            return QT_TRANSLATE_NOOP("StringTable", "X のディスプレイ %1 に接続できません");
        case IDS_NO_WAYLAND_PLUGIN:
            return QT_TRANSLATE_NOOP("StringTable",
                                     "XWayland がなく (DISPLAY が設定されていません)、この Qt は"
                                     " Wayland では動けません (Wayland のプラットフォーム"
                                     "プラグインがありません)。メモを表示する画面がありません");
        case IDS_CANNOT_CONNECT_WAYLAND:
            //: %1: the Wayland display.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "XWayland がなく (DISPLAY が設定されていません)、Wayland の"
                                     "ディスプレイ %1 にも接続できません");
        case IDS_WAYLAND_PLACES_MEMOS:
            return QT_TRANSLATE_NOOP("StringTable",
                                     "XWayland がない (DISPLAY が設定されていない) ので、Wayland で"
                                     "動きます。メモの位置はコンポジターが決めます。保存してある"
                                     "位置は変えません");
        case IDS_AUTOSTART_ON:
            //: %1: the autostart entry.
            return QT_TRANSLATE_NOOP(
                "StringTable", "これからはログイン時に Tacklet を起動します: %1 を作りました");
        case IDS_AUTOSTART_OFF:
            //: %1: the autostart entry.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "ログイン時に Tacklet を起動しないようにしました: %1 を"
                                     "削除しました");
        case IDS_AUTOSTART_ALREADY_OFF:
            //: %1: the autostart entry.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "ログイン時に Tacklet は起動しません: %1 はありません");
        case IDS_AUTOSTART_FAILED:
            //: %1: the autostart entry, %2: the reason.
            return QT_TRANSLATE_NOOP("StringTable", "%1 を変更できません: %2");
        case IDS_AUTOSTART_PATH_UNFIT:
            //: A reason. %1: the program's path.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "プログラムのパス (%1) はデスクトップエントリーに書けません");
        case IDS_LOCK_FAILED_LINE:
            //: %1: the lock file and what went wrong.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "二重起動を防ぐためのロックファイルを作れません: %1");
        case IDS_LOCK_NOT_A_DIRECTORY:
            //: What is wrong with a directory for the lock.
            return QT_TRANSLATE_NOOP("StringTable", "フォルダーではありません");
        case IDS_LOCK_ANOTHER_USERS:
            //: What is wrong with a directory for the lock.
            return QT_TRANSLATE_NOOP("StringTable", "ほかのユーザーのフォルダーです");
        case IDS_LOCK_OPEN_TO_OTHERS:
            //: What is wrong with a directory for the lock.
            return QT_TRANSLATE_NOOP("StringTable", "ほかのユーザーも書き込めます");
        case IDS_LOCK_NOT_USERS_FILE:
            //: What is wrong with the lock file: another user's, or no regular file.
            return QT_TRANSLATE_NOOP("StringTable", "ユーザー自身の通常のファイルではありません");
        case IDS_LOCK_KEEPS_BEING_REPLACED:
            //: What went wrong with the lock file: another program kept replacing it.
            return QT_TRANSLATE_NOOP("StringTable", "何度開いても別のファイルに置き換えられます");
        case IDS_NO_COMMAND_SOCKET:
            //: %1: the socket and what went wrong.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "後から起動した tacklet のコマンドを受け付けられません: %1");
        case IDS_SAVE_FAILED_LINE:
            //: On the terminal, from the program itself or as the answer to --save. %1: the
            //: file, %2: the reason.
            return QT_TRANSLATE_NOOP("StringTable", "%1 を保存できませんでした: %2");
        case IDS_SETTINGS_MOVED:
            //: %1: where the settings file was, %2: where it is now.
            return QT_TRANSLATE_NOOP("StringTable", "設定のファイル %1 を %2 に移しました");
        case IDS_SETTINGS_IN_BOTH_PLACES:
            //: %1: the old place of the settings file, %2: the new one.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "設定のファイルが %1 と %2 の両方にあります。%2 を使い、"
                                     "%1 はそのままにします");
        case IDS_SETTINGS_NOT_MOVED:
            //: %1: the old place of the settings file, %2: the new one, %3: the reason.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "設定のファイル %1 を %2 に移せませんでした (%3)。"
                                     "今回は %1 を使います");
        case IDS_SETTINGS_OLD_NOT_A_FILE:
            //: %1: the old place of the settings file, %2: the new one.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "%1 は通常のファイルではないので、そのままにします。"
                                     "設定は %2 に保存します");
        case IDS_MEMOS_TAKEN_OVER:
            //: The memos an earlier version kept beside the program in a folder of the system's.
            //: %1: that data file, %2: the folder they are kept in now.
            return QT_TRANSLATE_NOOP("StringTable", "%1 のメモは、これからは %2 に置きます");
        case IDS_MEMOS_NOT_TAKEN_OVER:
            //: %1: the data file beside the program, %2: the file that could not be read or
            //: written, %3: the reason.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "%1 のメモを移せなかったので、そのままにします (%2: %3)");
        case IDS_TRAY_TIP:
            //: The tray icon's tooltip.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "Tacklet\nクリック: 新しいメモ\n右クリック: メニュー");
        case IDS_DESKTOP_ICON_TIP:
            //: The desktop icon's tooltip.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "Tacklet\nダブルクリック: 新しいメモ\nクリック: メニュー\n"
                                     "ドラッグ: 移動");
        case IDS_FIRST_START_TRAY_HINT:
            //: Shown by the tray icon at the very first start.
            return QT_TRANSLATE_NOOP(
                "StringTable",
                "メモはこのアイコンから作ります。\nクリック: 新しいメモ\n右クリック: メニュー");
        case IDS_COLOUR_1:
            //: A memo's colour, as a screen reader names it (light yellow).
            return QT_TRANSLATE_NOOP("StringTable", "薄い黄色");
        case IDS_COLOUR_2:
            //: A memo's colour (light green).
            return QT_TRANSLATE_NOOP("StringTable", "薄い緑");
        case IDS_COLOUR_3:
            //: A memo's colour (pink).
            return QT_TRANSLATE_NOOP("StringTable", "ピンク");
        case IDS_COLOUR_4:
            //: A memo's colour (light cyan).
            return QT_TRANSLATE_NOOP("StringTable", "水色");
        case IDS_COLOUR_WHITE:
            //: A memo's colour: any code other than the four.
            return QT_TRANSLATE_NOOP("StringTable", "白");

        case IDS_RESTORE_DELETED:
            //: The icon's menu: brings back the memo deleted last.
            return QT_TRANSLATE_NOOP("StringTable", "削除したメモを戻す(&U)");
        case IDS_MEMO_RESTORED:
            //: Shown by the icon, no box. %1: the first line of the memo brought back.
            return QT_TRANSLATE_NOOP("StringTable", "削除したメモを戻しました:\n%1");
        case IDS_NOTHING_TO_RESTORE:
            //: Shown by the icon.
            return QT_TRANSLATE_NOOP("StringTable", "戻せる削除したメモはありません");
        case IDS_REPLY_NOTHING_TO_RESTORE:
            //: The answer to tacklet --restore, on the terminal.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "戻せる削除したメモはもうありません (何もしませんでした)");
        case IDS_MEMO_WITHOUT_TEXT:
            //: Stands for the first line of a memo that has no text.
            return QT_TRANSLATE_NOOP("StringTable", "(テキストのないメモ)");
        case IDS_DELETED_NOT_KEPT:
            //: Shown by the icon, no box. %1: the file of deleted memos, %2: the reason.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "削除したメモをファイルに残せませんでした。\n"
                                     "ファイル: %1\n理由: %2\n"
                                     "Tackletを終了するまでは「削除したメモを戻す」で戻せます。");
        case IDS_DELETED_FILE_DAMAGED:
            //: Shown by the icon at the start, no box. %1: how many lines, %2: where the file
            //: was kept as it was.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "削除したメモのファイルに読めない行が %1 行ありました。"
                                     "読めたメモは戻せます。\n"
                                     "読み込む前のファイルは、次の名前で残してあります。\n%2");
        case IDS_DELETED_FILE_UNREADABLE:
            //: Shown by the icon at the start, no box. %1: the file of deleted memos, %2: the
            //: reason.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "削除したメモのファイルを開けませんでした。\n"
                                     "ファイル: %1\n理由: %2\n"
                                     "このファイルは上書きしません。これから削除するメモは、"
                                     "Tackletを終了するまで戻せます。");
        case IDS_DAILY_COPY_FAILED:
            //: Shown by the icon, no box. %1: the daily copy, %2: the reason.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "今日のメモのバックアップを作れませんでした。\n"
                                     "ファイル: %1\n理由: %2");
        case IDS_BACKUPS_HEADER:
            //: tacklet --backups, first line. %1: the folder.
            return QT_TRANSLATE_NOOP("StringTable", "日ごとのバックアップ (%1):");
        case IDS_BACKUP_LINE:
            //: tacklet --backups, one line a day, newest first. %1: the day (YYYY-MM-DD),
            //: %2: how many memos, %3: the file.
            return QT_TRANSLATE_NOOP("StringTable", "  %1  メモ %2 件  %3");
        case IDS_BACKUP_UNREADABLE_LINE:
            //: tacklet --backups. %1: the day, %2: the reason, %3: the file.
            return QT_TRANSLATE_NOOP("StringTable", "  %1  読めません (%2)  %3");
        case IDS_NO_BACKUPS:
            //: tacklet --backups. %1: the folder.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "日ごとのバックアップはまだありません。"
                                     "その日最初の保存のときに %1 に作ります。");
        case IDS_BACKUPS_HOW_TO:
            //: tacklet --backups, last line. %1: the data file.
            return QT_TRANSLATE_NOOP("StringTable",
                                     "その日の朝のメモに戻すには、tacklet --quit で終了し、"
                                     "その日のファイルを %1 にコピーしてから起動します。");
        default:
            return {};
    }
}

std::string fillIn(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        const std::size_t n = static_cast<std::size_t>(next - '1');
        if (pattern[i] == '%' && next >= '1' && next <= '9' && n < args.size()) {
            out.append(args.begin()[n]);
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::string StringTable::text(StringId id) const {
    return std::string(loadString(id));
}

}  // namespace tacklet
