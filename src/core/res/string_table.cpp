#include "core/res/string_table.h"

#include "core/res/translatable.h"

namespace tacklet {

std::string_view loadString(int id) {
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
                "メモのファイルに読めない行がありました。\n\nファイル: %1\n読めなかった行: %2 "
                "行\n\n"
                "読めたメモだけを表示しています。%3");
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
        //: %1: where the other version was kept.
        case IDS_OTHER_VERSION_KEPT:
            return QT_TRANSLATE_NOOP("StringTable",
                                     "メモのファイルが別のプログラムによって書き換えられましたが、"
                                     "こちらにもまだ保存していない変更がありました。\n\n"
                                     "画面のメモをそのまま保存しました。書き換えられた版は、"
                                     "次の名前で残してあります。\n%1");
        //: %1: where the damaged version was kept.
        case IDS_DAMAGED_VERSION_KEPT:
            return QT_TRANSLATE_NOOP("StringTable",
                                     "メモのファイルが別のプログラムによって書き換えられましたが、"
                                     "読めないところがありました。\n\n"
                                     "画面のメモはそのままにして保存し直しました。"
                                     "書き換えられたファイルは、次の名前で残してあります。\n%1");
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
        default:
            return {};
    }
}

}  // namespace tacklet
