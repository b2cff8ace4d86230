#include "core/res/string_table.h"

namespace tacklet {

std::string_view loadString(int id) {
    switch (id) {
        case IDS_SAVE:
            return "保存(&V)";
        case IDS_ARRANGE:
            return "メモの整列(&L)";
        case IDS_ABOUT:
            return "バージョン情報(&B)...";
        case IDS_WINDOW_FAILED:
            return "Windowが生成できませんでした。終了します。";
        case IDS_NEW:
            return "新規作成(&E)...";
        case IDS_SETTINGS:
            return "設定(&S)...";
        case IDS_DELETE_CAPTION:
            return "メモ消去の確認";
        case IDS_DELETE_TEXT:
            return "このメモを消去します。";

        case IDS_MENU_RESTORE:
            return "元のサイズに戻す(&R)";
        case IDS_MENU_MAXIMIZE:
            return "最大表示(&X)";
        case IDS_MENU_MOVE:
            return "移動(&M)";
        case IDS_MENU_CLOSE:
            return "閉じる(&C)";

        // %1: the file, %2: the reason.
        case IDS_SAVE_FAILED:
            return "メモを保存できませんでした。\n\nファイル: %1\n理由: %2\n\n"
                   "前回保存したメモはそのまま残っています。";
        case IDS_SAVE_FAILED_AT_CLOSE:
            return "メモを保存できませんでした。\n\nファイル: %1\n理由: %2\n\n"
                   "OKで終了すると、前回保存したときのメモが残ります。"
                   "ｷｬﾝｾﾙでTackletを終了せずに続けます。";
        case IDS_SETTINGS_SAVE_FAILED:
            return "設定を保存できませんでした。\n\nファイル: %1\n理由: %2";
        case IDS_SETTINGS_SAVE_FAILED_AT_CLOSE:
            return "設定を保存できませんでした。\n\nファイル: %1\n理由: %2\n\n"
                   "OKで終了すると、前回保存したときの設定が残ります。"
                   "ｷｬﾝｾﾙでTackletを終了せずに続けます。";
        // %1: the data file, %2: how many lines, %3: where the file was kept.
        case IDS_DATA_DAMAGED:
            return "メモのファイルに読めない行がありました。\n\nファイル: %1\n読めなかった行: %2 "
                   "行\n\n"
                   "読めたメモだけを表示しています。%3";
        // %1: the data file, %2: the reason, %3: where the file was kept.
        case IDS_DATA_UNREADABLE:
            return "メモのファイルを開けませんでした。\n\nファイル: %1\n理由: %2\n\n"
                   "このファイルは上書きしません。ファイルを開けるようにしてから、"
                   "Tackletを起動し直してください。それまでメモは保存されません。%3";
        // %1: the settings file, %2: the reason.
        case IDS_SETTINGS_UNREADABLE:
            return "設定のファイルを開けませんでした。\n\nファイル: %1\n理由: %2\n\n"
                   "このファイルは上書きしません。それまでは既定の設定で動き、設定は保存されません"
                   "。";
        case IDS_DAMAGED_KEPT_AS:
            return "\n\n読み込む前のファイルは、次の名前で残してあります。\n%1";
        // %1: the reason.
        case IDS_LOCK_FAILED:
            return "Tackletを起動できませんでした。\n\n"
                   "二重起動を防ぐためのロックファイルを作れません。\n理由: %1";
        // %1: where the other version was kept.
        case IDS_OTHER_VERSION_KEPT:
            return "メモのファイルが別のプログラムによって書き換えられましたが、"
                   "こちらにもまだ保存していない変更がありました。\n\n"
                   "画面のメモをそのまま保存しました。書き換えられた版は、"
                   "次の名前で残してあります。\n%1";
        case IDS_DAMAGED_VERSION_KEPT:
            return "メモのファイルが別のプログラムによって書き換えられましたが、"
                   "読めないところがありました。\n\n"
                   "画面のメモはそのままにして保存し直しました。書き換えられたファイルは、"
                   "次の名前で残してあります。\n%1";
        case IDS_NOT_A_REGULAR_FILE:
            return "通常のファイルではありません (FIFO、デバイスまたはソケットです)";
        case IDS_LINK_TARGET_MISSING:
            return "シンボリックリンクの指す先にファイルがありません "
                   "(リンク先のドライブやフォルダーがまだ使えないのかもしれません)";
        default:
            return {};
    }
}

}  // namespace tacklet
