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
    <message>
        <source>アクセスする権限がありません</source>
        <extracomment>A reason in a message: the system&apos;s EACCES or EPERM.</extracomment>
        <translation>No permission</translation>
    </message>
    <message>
        <source>ディスクに空きがありません</source>
        <translation>The disk is full</translation>
    </message>
    <message>
        <source>ディスクの使用量が上限に達しています</source>
        <translation>The disk quota is used up</translation>
    </message>
    <message>
        <source>読み取り専用のディスクです</source>
        <translation>The disk is read-only</translation>
    </message>
    <message>
        <source>ファイルかフォルダーが見つかりません</source>
        <extracomment>A reason in a message: the system&apos;s ENOENT.</extracomment>
        <translation>The file or its folder is not there</translation>
    </message>
    <message>
        <source>ファイルの場所にフォルダーがあります</source>
        <extracomment>A reason in a message: a folder where the file should be (EISDIR).</extracomment>
        <translation>There is a folder where the file should be</translation>
    </message>
    <message>
        <source>フォルダーの場所にファイルがあります</source>
        <extracomment>A reason in a message: a file where a folder on the path should be (ENOTDIR).</extracomment>
        <translation>There is a file where a folder should be</translation>
    </message>
    <message>
        <source>ディスクの読み書きでエラーが起きました</source>
        <extracomment>A reason in a message: the system&apos;s EIO.</extracomment>
        <translation>The disk could not be read or written</translation>
    </message>
    <message>
        <source>名前が長すぎます</source>
        <translation>The name is too long</translation>
    </message>
    <message>
        <source>シンボリックリンクが多すぎるか、輪になっています</source>
        <translation>Too many symbolic links, or a loop of them</translation>
    </message>
    <message>
        <source>開いているファイルが多すぎます</source>
        <translation>Too many files are open</translation>
    </message>
    <message>
        <source>メモリーが足りません</source>
        <translation>Out of memory</translation>
    </message>
    <message>
        <source>ほかのプログラムが使っています</source>
        <translation>Another program is using it</translation>
    </message>
    <message>
        <source>同じ名前のものがすでにあります</source>
        <translation>Something of that name is already there</translation>
    </message>
    <message>
        <source>予期しないエラーです (%1)</source>
        <extracomment>A reason in a message, for any other error of the system. %1: its name (EPROTO).</extracomment>
        <translation>An unexpected error (%1)</translation>
    </message>
    <message>
        <source>%1。使い方: tacklet [--new [テキスト] | --show-all | --hide-all | --toggle | --save | --quit | --restore | --backups | --autostart on|off | --help | --version]</source>
        <extracomment>A mistake on the command line, on one line. %1: what was wrong.</extracomment>
        <translation>%1; usage: tacklet [--new [TEXT] | --show-all | --hide-all | --toggle | --save | --quit | --restore | --backups | --autostart on|off | --help | --version]</translation>
    </message>
    <message>
        <source>余分な引数 %1 があります</source>
        <extracomment>%1: the argument, in quotes.</extracomment>
        <translation>unexpected argument %1</translation>
    </message>
    <message>
        <source>オプション %1 には値を付けられません</source>
        <extracomment>%1: the option, in quotes.</extracomment>
        <translation>option %1 takes no value</translation>
    </message>
    <message>
        <source>コマンドは一度に一つだけです (%1 が二つ目です)</source>
        <extracomment>%1: the second command, in quotes.</extracomment>
        <translation>one command at a time: %1 follows another</translation>
    </message>
    <message>
        <source>オプション &apos;--autostart&apos; には on か off を付けてください</source>
        <translation>option &apos;--autostart&apos; needs on or off</translation>
    </message>
    <message>
        <source>オプション &apos;--autostart&apos; に付けるのは on か off です (%1 は使えません)</source>
        <extracomment>%1: what was given instead, in quotes.</extracomment>
        <translation>option &apos;--autostart&apos; takes on or off, not %1</translation>
    </message>
    <message>
        <source>オプション %1 には値が必要です</source>
        <extracomment>%1: the option, in quotes.</extracomment>
        <translation>option %1 needs a value</translation>
    </message>
    <message>
        <source>%1 というオプションはありません</source>
        <extracomment>%1: the option, in quotes.</extracomment>
        <translation>unknown option %1</translation>
    </message>
    <message>
        <source>--new: テキストが UTF-8 ではありません</source>
        <translation>--new: the text is not UTF-8</translation>
    </message>
    <message>
        <source>--new: テキストに制御文字 %1 があります。メモに入れられるのは改行とタブだけです</source>
        <extracomment>%1: the character, as U+XXXX.</extracomment>
        <translation>--new: the text holds the control character %1; a memo takes line breaks and tabs only</translation>
    </message>
    <message>
        <source>--new: テキストの長さは %1 です (改行と日本語の文字は 2 と数えます)。メモに入るのは %2 までです</source>
        <extracomment>In a classic (code page 932) data file. %1: the text&apos;s length, %2: the most a memo holds (a line break and a Japanese character count 2).</extracomment>
        <translation>--new: the text counts %1 (a line break and a Japanese character count 2); a memo holds at most %2</translation>
    </message>
    <message>
        <source>Tacklet は動いていません</source>
        <translation>Tacklet is not running</translation>
    </message>
    <message>
        <source>Tacklet のダイアログが開いているので、何もしませんでした。ダイアログを閉じてから、もう一度実行してください</source>
        <translation>Tacklet has a dialog open, so nothing was done: close it and try again</translation>
    </message>
    <message>
        <source>メモを保存できませんでした。理由は Tacklet が表示します</source>
        <translation>the memos could not be saved; Tacklet says why</translation>
    </message>
    <message>
        <source>メモを保存できなかったので、Tacklet は終了せずに動いています。理由は Tacklet が表示します</source>
        <translation>the memos could not be saved, so Tacklet keeps running; it says why</translation>
    </message>
    <message>
        <source>動いている Tacklet がコマンドを受け付けませんでした</source>
        <translation>the running Tacklet refused the command</translation>
    </message>
    <message>
        <source>動いている Tacklet から返事がありません: %1</source>
        <extracomment>%1: why.</extracomment>
        <translation>the running Tacklet does not answer: %1</translation>
    </message>
    <message>
        <source>%1 でコマンドを受け付けていません</source>
        <extracomment>Why no answer came. %1: the command socket.</extracomment>
        <translation>it takes no commands at %1</translation>
    </message>
    <message>
        <source>%1: ソケットのパスが長すぎます</source>
        <extracomment>Why no answer came. %1: the command socket.</extracomment>
        <translation>%1: the path is too long for a socket</translation>
    </message>
    <message>
        <source>%1: ほかのユーザーのソケットです</source>
        <extracomment>Why no answer came. %1: the command socket.</extracomment>
        <translation>%1: the socket is another user&apos;s</translation>
    </message>
    <message>
        <source>%1 秒待っても返事がありませんでした</source>
        <extracomment>Why no answer came. %1: how many seconds were waited.</extracomment>
        <translation>no answer in %1 seconds</translation>
    </message>
    <message>
        <source>返事をせずに接続を閉じました</source>
        <extracomment>Why no answer came.</extracomment>
        <translation>it closed the connection</translation>
    </message>
    <message>
        <source>Tacklet の返事ではないものが返ってきました</source>
        <extracomment>Why no answer came.</extracomment>
        <translation>it answered what no Tacklet says</translation>
    </message>
    <message>
        <source>メモを表示する画面がありません (DISPLAY が設定されていません)。X のセッションか、XWayland のある Wayland のセッションで起動してください</source>
        <translation>no display to show memos on (DISPLAY is not set): Tacklet needs an X session, or Wayland with XWayland</translation>
    </message>
    <message>
        <source>X のディスプレイ %1 に接続できません</source>
        <extracomment>%1: the X display.</extracomment>
        <translation>cannot connect to the X display %1</translation>
    </message>
    <message>
        <source>XWayland がなく (DISPLAY が設定されていません)、この Qt は Wayland では動けません (Wayland のプラットフォームプラグインがありません)。メモを表示する画面がありません</source>
        <translation>no XWayland (DISPLAY is not set), and this Qt cannot run on Wayland itself (no Wayland platform plugin): no display to show memos on</translation>
    </message>
    <message>
        <source>XWayland がなく (DISPLAY が設定されていません)、Wayland のディスプレイ %1 にも接続できません</source>
        <extracomment>%1: the Wayland display.</extracomment>
        <translation>no XWayland (DISPLAY is not set), and cannot connect to the Wayland display %1</translation>
    </message>
    <message>
        <source>XWayland がない (DISPLAY が設定されていない) ので、Wayland で動きます。メモの位置はコンポジターが決めます。保存してある位置は変えません</source>
        <translation>no XWayland (DISPLAY is not set), running on Wayland: the compositor places the memos; their stored positions are kept</translation>
    </message>
    <message>
        <source>これからはログイン時に Tacklet を起動します: %1 を作りました</source>
        <extracomment>%1: the autostart entry.</extracomment>
        <translation>Tacklet starts at login from now on: wrote %1</translation>
    </message>
    <message>
        <source>ログイン時に Tacklet を起動しないようにしました: %1 を削除しました</source>
        <extracomment>%1: the autostart entry.</extracomment>
        <translation>Tacklet no longer starts at login: removed %1</translation>
    </message>
    <message>
        <source>ログイン時に Tacklet は起動しません: %1 はありません</source>
        <extracomment>%1: the autostart entry.</extracomment>
        <translation>Tacklet does not start at login: there is no %1</translation>
    </message>
    <message>
        <source>%1 を変更できません: %2</source>
        <extracomment>%1: the autostart entry, %2: the reason.</extracomment>
        <translation>cannot change %1: %2</translation>
    </message>
    <message>
        <source>プログラムのパス (%1) はデスクトップエントリーに書けません</source>
        <extracomment>A reason. %1: the program&apos;s path.</extracomment>
        <translation>the program&apos;s path (%1) cannot be written in a desktop entry</translation>
    </message>
    <message>
        <source>二重起動を防ぐためのロックファイルを作れません: %1</source>
        <extracomment>%1: the lock file and what went wrong.</extracomment>
        <translation>cannot make the single-instance lock: %1</translation>
    </message>
    <message>
        <source>フォルダーではありません</source>
        <extracomment>What is wrong with a directory for the lock.</extracomment>
        <translation>not a directory</translation>
    </message>
    <message>
        <source>ほかのユーザーのフォルダーです</source>
        <extracomment>What is wrong with a directory for the lock.</extracomment>
        <translation>owned by another user</translation>
    </message>
    <message>
        <source>ほかのユーザーも書き込めます</source>
        <extracomment>What is wrong with a directory for the lock.</extracomment>
        <translation>open to other users</translation>
    </message>
    <message>
        <source>後から起動した tacklet のコマンドを受け付けられません: %1</source>
        <extracomment>%1: the socket and what went wrong.</extracomment>
        <translation>commands from later starts cannot reach this one: %1</translation>
    </message>
    <message>
        <source>%1 を保存できませんでした: %2</source>
        <extracomment>On the terminal, from the program itself or as the answer to --save. %1: the file, %2: the reason.</extracomment>
        <translation>could not save %1: %2</translation>
    </message>
    <message>
        <source>設定のファイル %1 を %2 に移しました</source>
        <extracomment>%1: where the settings file was, %2: where it is now.</extracomment>
        <translation>moved the settings file %1 to %2</translation>
    </message>
    <message>
        <source>設定のファイルが %1 と %2 の両方にあります。%2 を使い、%1 はそのままにします</source>
        <extracomment>%1: the old place of the settings file, %2: the new one.</extracomment>
        <translation>there is a settings file at %1 and at %2: using %2, leaving %1 as it is</translation>
    </message>
    <message>
        <source>設定のファイル %1 を %2 に移せませんでした (%3)。今回は %1 を使います</source>
        <extracomment>%1: the old place of the settings file, %2: the new one, %3: the reason.</extracomment>
        <translation>could not move the settings file %1 to %2 (%3); using %1 this time</translation>
    </message>
    <message>
        <source>%1 は通常のファイルではないので、そのままにします。設定は %2 に保存します</source>
        <extracomment>%1: the old place of the settings file, %2: the new one.</extracomment>
        <translation>%1 is not a regular file, so it stays as it is; the settings are kept in %2</translation>
    </message>
    <message>
        <source>Tacklet
クリック: 新しいメモ
右クリック: メニュー</source>
        <extracomment>The tray icon&apos;s tooltip.</extracomment>
        <translation>Tacklet
Click: new memo
Right-click: menu</translation>
    </message>
    <message>
        <source>Tacklet
ダブルクリック: 新しいメモ
クリック: メニュー
ドラッグ: 移動</source>
        <extracomment>The desktop icon&apos;s tooltip.</extracomment>
        <translation>Tacklet
Double-click: new memo
Click: menu
Drag: move</translation>
    </message>
    <message>
        <source>メモはこのアイコンから作ります。
クリック: 新しいメモ
右クリック: メニュー</source>
        <extracomment>Shown by the tray icon at the very first start.</extracomment>
        <translation>Memos start from this icon.
Click: new memo
Right-click: menu</translation>
    </message>
    <message>
        <source>%1 を保存できなかったので、Tacklet は終了せずに動いています: %2</source>
        <extracomment>The answer to --quit. %1: the file, %2: the reason.</extracomment>
        <translation>could not save %1: %2; Tacklet keeps running</translation>
    </message>
    <message>
        <source>ユーザー自身の通常のファイルではありません</source>
        <extracomment>What is wrong with the lock file: another user&apos;s, or no regular file.</extracomment>
        <translation>not a file of the user&apos;s own</translation>
    </message>
    <message>
        <source>何度開いても別のファイルに置き換えられます</source>
        <extracomment>What went wrong with the lock file: another program kept replacing it.</extracomment>
        <translation>keeps being replaced</translation>
    </message>
    <message>
        <source>%1 のメモは、これからは %2 に置きます</source>
        <extracomment>The memos an earlier version kept beside the program in a folder of the system&apos;s. %1: that data file, %2: the folder they are kept in now.</extracomment>
        <translation>the memos of %1 are kept in %2 from now on</translation>
    </message>
    <message>
        <source>%1 のメモを移せなかったので、そのままにします (%2: %3)</source>
        <extracomment>%1: the data file beside the program, %2: the file that could not be read or written, %3: the reason.</extracomment>
        <translation>the memos of %1 stay there: %2: %3</translation>
    </message>
    <message>
        <source>%1 秒待っても接続を受け付けませんでした</source>
        <extracomment>Why no answer came: the running program took no connection. %1: how many seconds were waited.</extracomment>
        <translation>it took no connection in %1 seconds</translation>
    </message>
    <message>
        <source>--new: テキストの長さは %1 です (改行は 2 と数えます)。メモに入るのは %2 までです</source>
        <extracomment>In a UTF-8 data file. %1: the text&apos;s length, %2: the most a memo holds (a line break counts 2, any character 1).</extracomment>
        <translation>--new: the text counts %1 (a line break counts 2); a memo holds at most %2</translation>
    </message>
    <message>
        <source>(空白のメモ)</source>
        <extracomment>In the icon&apos;s list of memos, a memo whose text is only spaces and line breaks.</extracomment>
        <translation>(blank memo)</translation>
    </message>
    <message>
        <source>薄い黄色</source>
        <extracomment>A memo&apos;s colour, as a screen reader names it (light yellow).</extracomment>
        <translation>light yellow</translation>
    </message>
    <message>
        <source>薄い緑</source>
        <extracomment>A memo&apos;s colour (light green).</extracomment>
        <translation>light green</translation>
    </message>
    <message>
        <source>ピンク</source>
        <extracomment>A memo&apos;s colour (pink).</extracomment>
        <translation>pink</translation>
    </message>
    <message>
        <source>水色</source>
        <extracomment>A memo&apos;s colour (light cyan).</extracomment>
        <translation>light blue</translation>
    </message>
    <message>
        <source>削除したメモを戻す(&amp;U)</source>
        <extracomment>The icon&apos;s menu: brings back the memo deleted last.</extracomment>
        <translation>Restore &amp;Deleted Memo</translation>
    </message>
    <message>
        <source>削除したメモを戻しました:
%1</source>
        <extracomment>Shown by the icon, no box. %1: the first line of the memo brought back.</extracomment>
        <translation>Deleted memo restored:
%1</translation>
    </message>
    <message>
        <source>戻せる削除したメモはありません</source>
        <extracomment>Shown by the icon.</extracomment>
        <translation>No deleted memo is left to restore</translation>
    </message>
    <message>
        <source>(テキストのないメモ)</source>
        <extracomment>Stands for the first line of a memo that has no text.</extracomment>
        <translation>(a memo without text)</translation>
    </message>
    <message>
        <source>削除したメモをファイルに残せませんでした。
ファイル: %1
理由: %2
Tackletを終了するまでは「削除したメモを戻す」で戻せます。</source>
        <extracomment>Shown by the icon, no box. %1: the file of deleted memos, %2: the reason.</extracomment>
        <translation>The deleted memo could not be kept in its file.
File: %1
Reason: %2
Until Tacklet ends, Restore Deleted Memo still brings it back.</translation>
    </message>
    <message>
        <source>削除したメモのファイルに読めない行が %1 行ありました。読めたメモは戻せます。
読み込む前のファイルは、次の名前で残してあります。
%2</source>
        <extracomment>Shown by the icon at the start, no box. %1: how many lines, %2: where the file was kept as it was.</extracomment>
        <translation>The file of deleted memos had %1 lines that could not be read. The memos that could be read can be restored.
The file as it was is kept as:
%2</translation>
    </message>
    <message>
        <source>削除したメモのファイルを開けませんでした。
ファイル: %1
理由: %2
このファイルは上書きしません。これから削除するメモは、Tackletを終了するまで戻せます。</source>
        <extracomment>Shown by the icon at the start, no box. %1: the file of deleted memos, %2: the reason.</extracomment>
        <translation>The file of deleted memos could not be opened.
File: %1
Reason: %2
It is not written over. Memos deleted from now on can be restored until Tacklet ends.</translation>
    </message>
    <message>
        <source>今日のメモのバックアップを作れませんでした。
ファイル: %1
理由: %2</source>
        <extracomment>Shown by the icon, no box. %1: the daily copy, %2: the reason.</extracomment>
        <translation>Today&apos;s backup of the memos could not be made.
File: %1
Reason: %2</translation>
    </message>
    <message>
        <source>日ごとのバックアップ (%1):</source>
        <extracomment>tacklet --backups, first line. %1: the folder.</extracomment>
        <translation>Daily backups (%1):</translation>
    </message>
    <message>
        <source>  %1  メモ %2 件  %3</source>
        <extracomment>tacklet --backups, one line a day, newest first. %1: the day (YYYY-MM-DD), %2: how many memos, %3: the file.</extracomment>
        <translation>  %1  memos: %2  %3</translation>
    </message>
    <message>
        <source>  %1  読めません (%2)  %3</source>
        <extracomment>tacklet --backups. %1: the day, %2: the reason, %3: the file.</extracomment>
        <translation>  %1  unreadable (%2)  %3</translation>
    </message>
    <message>
        <source>日ごとのバックアップはまだありません。その日最初の保存のときに %1 に作ります。</source>
        <extracomment>tacklet --backups. %1: the folder.</extracomment>
        <translation>No daily backups yet: the first save of each day makes one in %1.</translation>
    </message>
    <message>
        <source>その日の朝のメモに戻すには、tacklet --quit で終了し、その日のファイルを %1 にコピーしてから起動します。</source>
        <extracomment>tacklet --backups, last line. %1: the data file.</extracomment>
        <translation>To go back to the memos as a day began: end Tacklet with tacklet --quit, copy that day&apos;s file to %1, then start Tacklet.</translation>
    </message>
    <message>
        <source>戻せる削除したメモはもうありません (何もしませんでした)</source>
        <extracomment>The answer to tacklet --restore, on the terminal.</extracomment>
        <translation>no deleted memo is left to restore (nothing was done)</translation>
    </message>
    <message>
        <source>使い方: tacklet [オプション]
デスクトップに貼る付箋メモです。Tacklet はユーザーごとに一つだけ動きます。
動いている間にもう一度起動すると、オプションをその Tacklet に渡して終わります。

オプション:
      --new [テキスト]    新しいメモを作って編集を始めます
                          (テキストを付けると、それがメモに入ります)
      --show-all          すべてのメモを表示して、いちばん手前に出します
      --hide-all          すべてのメモを隠します
      --toggle            表示中のメモがあれば全部隠し、なければ全部表示します
                          (デスクトップのホットキーに割り当てるコマンドです)
      --save              メモと設定を今すぐ保存します
      --quit              保存してから Tacklet を終了します
      --restore           最後に削除したメモを元の場所に戻します
                          (続けて使うと、その前に削除したメモを戻します)
      --backups           日ごとのバックアップと、そのメモの数を表示します
      --autostart on|off  ログイン時に Tacklet を起動するかどうかを決めます
  -h, --help              このヘルプを表示して終わります
  -V, --version           バージョンを表示して終わります

--new と --show-all は、Tacklet が動いていなければ起動します。ほかのコマンドは
そのことを表示して、終了ステータス 3 で終わります。Tacklet のダイアログが
開いている間はコマンドを受け付けず、何も変わりません。隠したメモもいつもどおり
保存され、次に起動したときには表示されます。
テキストには改行を含め、どんな文字でも入れられます。長さは 256 までで、
改行は 2 と数えます (従来形式のデータファイルでは日本語の文字も 2 です)。
&apos;-&apos; で始まるテキストは --new=テキスト の形で渡してください。

終了ステータス: 0 完了、1 失敗、2 コマンドラインの誤り、
                3 Tacklet が動いていない
詳しくは man tacklet を見てください。
</source>
        <extracomment>The output of tacklet --help. Keep the lines within 79 columns (a Japanese character takes two) and the options&apos; descriptions in one column.</extracomment>
        <translation>Usage: tacklet [OPTION]
Sticky memos for the desktop. Tacklet runs once per user: started while it
runs, it hands its option to the running program and ends.

Options:
      --new [TEXT]        make a new memo and open it for editing
                          (with TEXT in it, when given)
      --show-all          show every memo and bring them all to the front
      --hide-all          hide every memo
      --toggle            hide every memo when any is shown, else show them all
                          (the command for a desktop hotkey)
      --save              save the memos and the settings now
      --quit              save, then end Tacklet
      --restore           bring the memo deleted last back where it was
                          (again: the one deleted before it, and so on)
      --backups           list the daily copies of the memos, with their counts
      --autostart on|off  start Tacklet at login, or no longer
  -h, --help              show this help, then exit
  -V, --version           show the version, then exit

--new and --show-all start Tacklet when it is not running; the other commands
then say so and exit with status 3. While a dialog of Tacklet is open, commands
are refused and nothing changes. Hidden memos are saved as usual and come back
shown at the next start.
TEXT may hold line breaks and any character, at most 256 of them, where a line
break counts 2 (and so does a Japanese character, in a classic data file).
Give a TEXT that begins with &apos;-&apos; as --new=TEXT.

Exit status: 0 done, 1 failed, 2 wrong command line, 3 Tacklet is not running.
More in the manual: man tacklet
</translation>
    </message>
    <message>
        <source>メモのファイルに読めないところがありました。

ファイル: %1
すべては読めなかった行: %2 行

読めたところだけを表示しています。%3</source>
        <extracomment>%1: the data file, %2: how many lines, %3: where the file was kept (or nothing).</extracomment>
        <translation>Part of the memo file could not be read.

File: %1
Lines not read whole: %2

What could be read is shown.%3</translation>
    </message>
    <message>
        <source>ほかのマシンで変更されたメモを取り込みましたが、その前のメモをバックアップに残せませんでした。

ファイル: %1
理由: %2</source>
        <extracomment>Said without stopping the program. %1: the backup file, %2: the reason.</extracomment>
        <translation>The memos changed on another machine are here now, but the memos as they were before could not be kept as the backup.

File: %1
Reason: %2</translation>
    </message>
    <message>
        <source>ほかのマシンで変更されたメモを取り込みました。%1 個のメモはこちらでもあちらでもそれぞれに変更されていたので、両方の版をメモとして表示しています。</source>
        <extracomment>Said without stopping the program. %1: how many memos.</extracomment>
        <translation>The memos changed on another machine are here now. %1 memos were changed both here and there, each in its own way: both versions are shown as memos.</translation>
    </message>
    <message>
        <source>ほかのマシンで変更されたメモを取り込みました。%1 個のメモは一方で消去され、もう一方で変更されていたので、変更されたメモを残しています。</source>
        <extracomment>Said without stopping the program. %1: how many memos.</extracomment>
        <translation>The memos changed on another machine are here now. %1 memos were deleted on one machine and changed on the other: the changed memos are kept.</translation>
    </message>
    <message>
        <source>メモのファイルが別のプログラムによって、メモが一つもないファイルに書き換えられました。

表示していたメモは、次の名前で残してあります。
%1</source>
        <extracomment>Said without stopping the program. %1: where the memos were kept.</extracomment>
        <translation>Another program replaced the memo file with one that holds no memos.

The memos that were shown are kept under this name:
%1</translation>
    </message>
    <message>
        <source>メモのファイルを読むことも書くこともしません。

ファイル: %1
理由: %2

画面のメモはそのままです。</source>
        <extracomment>Said without stopping the program. %1: the data file, %2: the reason.</extracomment>
        <translation>The memo file is neither read nor written.

File: %1
Reason: %2

The memos on the screen stay as they are.</translation>
    </message>
    <message>
        <source>前回、編集中のメモにシフトJISのファイルでは保存できない文字があるまま終了しました。

ファイルには編集前のメモを保存しました。入力したとおりのメモは、次の名前で残してあります。
%1</source>
        <extracomment>At the start after a session ended with a memo&apos;s dialog open. %1: where the memos with the text as typed were kept.</extracomment>
        <translation>Last time Tacklet ended while a memo being edited held characters that the classic (Shift JIS) file cannot hold.

The file keeps the memo as it was before the edit. The memos as typed are kept under this name:
%1</translation>
    </message>
    <message>
        <source>Tackletの起動後にシンボリックリンクに置き換えられました (ほかの人が置いたのかもしれません)</source>
        <extracomment>A reason in a message: the data file became a link while the program ran.</extracomment>
        <translation>it was replaced by a symbolic link after Tacklet started (someone else may have put it there)</translation>
    </message>
    <message>
        <source>Tackletの起動後にほかのユーザーのファイルに置き換えられました</source>
        <extracomment>A reason in a message: the data file became another user&apos;s while the program ran.</extracomment>
        <translation>it was replaced by another user&apos;s file after Tacklet started</translation>
    </message>
    <message>
        <source>白</source>
        <extracomment>A memo&apos;s colour: any code other than the four.</extracomment>
        <translation>white</translation>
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
