<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>CHOOSEFONTDLG</name>
    <message>
        <source>フォントの指定</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>ﾌｫﾝﾄ名(<byte value="x1e"/>F<byte value="x1f"/>ﾌ):</source>
        <extracomment>The letter between 0x1E and 0x1F is the mnemonic, &quot;&amp;F&quot; in a translation.</extracomment>
        <translation>&amp;Font:</translation>
    </message>
    <message>
        <source>ｽﾀｲﾙ(<byte value="x1e"/>Y<byte value="x1f"/>ｽ):</source>
        <extracomment>The letter between 0x1E and 0x1F is the mnemonic, &quot;&amp;Y&quot; in a translation.</extracomment>
        <translation>Font st&amp;yle:</translation>
    </message>
    <message>
        <source>ｻｲｽﾞ(<byte value="x1e"/>S<byte value="x1f"/>ｻ):</source>
        <extracomment>The letter between 0x1E and 0x1F is the mnemonic, &quot;&amp;S&quot; in a translation.</extracomment>
        <translation>&amp;Size:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>文字飾り(<byte value="x1e"/>A<byte value="x1f"/>ﾃ)</source>
        <extracomment>The letter between 0x1E and 0x1F is the mnemonic, &quot;&amp;A&quot; in a translation.</extracomment>
        <translation>&amp;Effects</translation>
    </message>
    <message>
        <source>ﾍﾙﾌﾟ(<byte value="x1e"/>H<byte value="x1f"/>ﾍ)</source>
        <extracomment>The letter between 0x1E and 0x1F is the mnemonic, &quot;&amp;H&quot; in a translation.</extracomment>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>文字飾り</source>
        <translation>Effects</translation>
    </message>
    <message>
        <source>取り消し線(<byte value="x1e"/>K<byte value="x1f"/>ﾄ)</source>
        <extracomment>The letter between 0x1E and 0x1F is the mnemonic, &quot;&amp;K&quot; in a translation.</extracomment>
        <translation>Stri&amp;keout</translation>
    </message>
    <message>
        <source>下線(<byte value="x1e"/>U<byte value="x1f"/>ｾ)</source>
        <extracomment>The letter between 0x1E and 0x1F is the mnemonic, &quot;&amp;U&quot; in a translation.</extracomment>
        <translation>&amp;Underline</translation>
    </message>
    <message>
        <source>色(<byte value="x1e"/>C<byte value="x1f"/>ｲ):</source>
        <extracomment>The letter between 0x1E and 0x1F is the mnemonic, &quot;&amp;C&quot; in a translation.</extracomment>
        <translation>&amp;Colour:</translation>
    </message>
    <message>
        <source>サンプル</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>AaBbYyZz</source>
        <translation>AaBbYyZz</translation>
    </message>
    <message>
        <source>標準</source>
        <translation>Regular</translation>
    </message>
    <message>
        <source>斜体</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>太字</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>太字 斜体</source>
        <translation>Bold Italic</translation>
    </message>
    <message>
        <source>このフォント名のフォントはありません。
一覧からフォント名を選んでください。</source>
        <translation>There is no font of this name.
Choose a font from the list.</translation>
    </message>
    <message>
        <source>このスタイルはありません。
一覧からスタイルを選んでください。</source>
        <translation>This font has no such style.
Choose a style from the list.</translation>
    </message>
    <message>
        <source>サイズには数字を指定してください。</source>
        <translation>The size must be a number.</translation>
    </message>
    <message>
        <source>サイズは 10 から 100 ポイントの間で指定してください。</source>
        <translation>The size must be between 10 and 100 points.</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>はい(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>いいえ(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>StringTable</name>
    <message>
        <source>保存(&amp;V)</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>メモの整列(&amp;L)</source>
        <translation>&amp;Arrange</translation>
    </message>
    <message>
        <source>バージョン情報(&amp;B)...</source>
        <translation>A&amp;bout Tacklet...</translation>
    </message>
    <message>
        <source>Windowが生成できませんでした。終了します。</source>
        <translation>Tacklet could not create a window and will close.</translation>
    </message>
    <message>
        <source>新規作成(&amp;E)...</source>
        <translation>&amp;New...</translation>
    </message>
    <message>
        <source>設定(&amp;S)...</source>
        <translation>Se&amp;ttings...</translation>
    </message>
    <message>
        <source>メモ消去の確認</source>
        <translation>Delete memo</translation>
    </message>
    <message>
        <source>このメモを消去します。</source>
        <translation>This memo will be deleted.</translation>
    </message>
    <message>
        <source>元のサイズに戻す(&amp;R)</source>
        <translation>&amp;Restore</translation>
    </message>
    <message>
        <source>最大表示(&amp;X)</source>
        <translation>Ma&amp;ximise</translation>
    </message>
    <message>
        <source>移動(&amp;M)</source>
        <translation>&amp;Move</translation>
    </message>
    <message>
        <source>閉じる(&amp;C)</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>メモを保存できませんでした。

ファイル: %1
理由: %2

前回保存したメモはそのまま残っています。</source>
        <extracomment>%1: the file, %2: the reason.</extracomment>
        <translation>The memos could not be saved.

File: %1
Reason: %2

The memos saved last time are kept as they were.</translation>
    </message>
    <message>
        <source>メモを保存できませんでした。

ファイル: %1
理由: %2

OKで終了すると、前回保存したときのメモが残ります。ｷｬﾝｾﾙでTackletを終了せずに続けます。</source>
        <extracomment>%1: the file, %2: the reason. OK ends the program, Cancel goes on.</extracomment>
        <translation>The memos could not be saved.

File: %1
Reason: %2

OK closes Tacklet and leaves the memos as they were saved last time. Cancel keeps Tacklet running.</translation>
    </message>
    <message>
        <source>設定を保存できませんでした。

ファイル: %1
理由: %2</source>
        <extracomment>%1: the file, %2: the reason.</extracomment>
        <translation>The settings could not be saved.

File: %1
Reason: %2</translation>
    </message>
    <message>
        <source>設定を保存できませんでした。

ファイル: %1
理由: %2

OKで終了すると、前回保存したときの設定が残ります。ｷｬﾝｾﾙでTackletを終了せずに続けます。</source>
        <extracomment>%1: the file, %2: the reason. OK ends the program, Cancel goes on.</extracomment>
        <translation>The settings could not be saved.

File: %1
Reason: %2

OK closes Tacklet and leaves the settings as they were saved last time. Cancel keeps Tacklet running.</translation>
    </message>
    <message>
        <source>メモのファイルに読めない行がありました。

ファイル: %1
読めなかった行: %2 行

読めたメモだけを表示しています。%3</source>
        <extracomment>%1: the data file, %2: how many lines, %3: where the file was kept (or nothing).</extracomment>
        <translation>Some lines of the memo file could not be read.

File: %1
Lines not read: %2

Only the memos that could be read are shown.%3</translation>
    </message>
    <message>
        <source>メモのファイルを開けませんでした。

ファイル: %1
理由: %2

このファイルは上書きしません。ファイルを開けるようにしてから、Tackletを起動し直してください。それまでメモは保存されません。%3</source>
        <extracomment>%1: the data file, %2: the reason, %3: where the file was kept (or nothing).</extracomment>
        <translation>The memo file could not be opened.

File: %1
Reason: %2

This file will not be overwritten. Make it readable, then start Tacklet again. Until then, no memos are saved.%3</translation>
    </message>
    <message>
        <source>設定のファイルを開けませんでした。

ファイル: %1
理由: %2

このファイルは上書きしません。それまでは既定の設定で動き、設定は保存されません。</source>
        <extracomment>%1: the settings file, %2: the reason.</extracomment>
        <translation>The settings file could not be opened.

File: %1
Reason: %2

This file will not be overwritten. Until then, Tacklet uses the default settings and does not save them.</translation>
    </message>
    <message>
        <source>

読み込む前のファイルは、次の名前で残してあります。
%1</source>
        <extracomment>Added to the end of a message. %1: the file the damaged data file was kept as.</extracomment>
        <translation>

The file as it was before reading is kept as:
%1</translation>
    </message>
    <message>
        <source>Tackletを起動できませんでした。

二重起動を防ぐためのロックファイルを作れません。
理由: %1</source>
        <extracomment>%1: the lock file and what went wrong.</extracomment>
        <translation>Tacklet could not start.

The lock file that keeps Tacklet from running twice cannot be created.
Reason: %1</translation>
    </message>
    <message>
        <source>通常のファイルではありません (FIFO、デバイスまたはソケットです)</source>
        <extracomment>A reason in a message, where the system would say &quot;Permission denied&quot;.</extracomment>
        <translation>Not a regular file (a FIFO, a device or a socket)</translation>
    </message>
    <message>
        <source>シンボリックリンクの指す先にファイルがありません (リンク先のドライブやフォルダーがまだ使えないのかもしれません)</source>
        <extracomment>A reason in a message, where the system would say &quot;Permission denied&quot;.</extracomment>
        <translation>The symbolic link points to no file (the drive or folder it points into may not be available yet)</translation>
    </message>
    <message>
        <source>メモのファイルが別のプログラムによって書き換えられましたが、こちらにもまだ保存していない変更がありました。

画面のメモをそのまま保存しました。書き換えられた版は、次の名前で残してあります。
%1</source>
        <extracomment>%1: where the other version was kept.</extracomment>
        <translation>Another program changed the memo file while this one still had changes that were not saved.

The memos on the screen were saved as they are. The other program&apos;s version was kept under this name:
%1</translation>
    </message>
    <message>
        <source>メモのファイルが別のプログラムによって書き換えられましたが、読めないところがありました。

画面のメモはそのままにして保存し直しました。書き換えられたファイルは、次の名前で残してあります。
%1</source>
        <extracomment>%1: where the damaged version was kept.</extracomment>
        <translation>Another program changed the memo file, and part of the new file could not be read.

The memos on the screen were kept and saved again. The file as the other program left it was kept under this name:
%1</translation>
    </message>
    <message>
        <source>このメモには、メモのファイルの文字コード (シフトJIS) では保存できない文字があります。

文字: %1

これからはメモをUnicode (UTF-8) で保存しますか?
「はい」を選ぶと、次に保存するときからファイルがUTF-8になり、従来の形式のファイルしか読めないプログラムでは読めなくなります。%2

「いいえ」を選ぶと、入力した文字はそのままで編集に戻ります。</source>
        <extracomment>%1: the characters, %2: IDS_CLASSIC_COPY_KEPT_AS or nothing. Yes keeps the memos in UTF-8 from now on; No goes back to the memo&apos;s dialog.</extracomment>
        <translation>This memo holds characters that the encoding of the memo file (Shift JIS) cannot store.

Characters: %1

Keep the memos in Unicode (UTF-8) from now on?
With Yes, the file is UTF-8 from the next save on, and programs that read only the classic format can no longer read it.%2

With No, you go back to the memo, with the text as you typed it.</translation>
    </message>
    <message>
        <source>今のファイルは、次の名前で残しておきます。
%1</source>
        <extracomment>Added to IDS_KEEP_AS_UNICODE. %1: where the present file will be kept.</extracomment>
        <translation> The present file will be kept under this name:
%1</translation>
    </message>
</context>
<context>
    <name>aboutdialog</name>
    <message>
        <source>Tackletのバージョン情報</source>
        <translation>About Tacklet</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>バージョン %1</source>
        <extracomment>%1: the version number.</extracomment>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>デスクトップの付箋メモ</source>
        <translation>Sticky memos for the desktop</translation>
    </message>
    <message>
        <source>Copyright (C) Tacklet 開発チーム</source>
        <translation>Copyright (C) The Tacklet developers</translation>
    </message>
    <message>
        <source>多くの協力者に感謝します</source>
        <translation>With thanks to our many contributors</translation>
    </message>
    <message>
        <source>ご利用ありがとうございます</source>
        <translation>Thank you for using Tacklet</translation>
    </message>
    <message>
        <source>:/tacklet/Bmp1</source>
        <extracomment>The title picture among the resources (src/res/tacklet.qrc), 380 x 59 pixels.</extracomment>
        <translation>:/tacklet/Bmp1-en</translation>
    </message>
</context>
<context>
    <name>memodialog</name>
    <message>
        <source>メモの編集</source>
        <translation>Edit memo</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>消去</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>色：</source>
        <translation>Colour:</translation>
    </message>
    <message>
        <source>メモ：</source>
        <translation>Memo:</translation>
    </message>
    <message>
        <source>ｻｲｽﾞ自動調整</source>
        <translation>Auto size</translation>
    </message>
</context>
<context>
    <name>setupdialog</name>
    <message>
        <source>Tackletの設定</source>
        <translation>Tacklet settings</translation>
    </message>
    <message>
        <source>メモの整列</source>
        <translation>Arrangement</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>ﾌｫﾝﾄの指定...</source>
        <translation>Font...</translation>
    </message>
    <message>
        <source>左-上</source>
        <translation>Top left</translation>
    </message>
    <message>
        <source>右-上 (右揃え)</source>
        <translation>Top right (right-aligned)</translation>
    </message>
    <message>
        <source>右-上 (左揃え)</source>
        <translation>Top right (left-aligned)</translation>
    </message>
    <message>
        <source>その他</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>メモ消去の確認</source>
        <translation>Ask before deleting</translation>
    </message>
    <message>
        <source>ﾌｫﾝﾄの指定後、ｻｲｽﾞ自動調整</source>
        <translation>Auto size after a font change</translation>
    </message>
</context>
</TS>
