<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>AppSettings</name>
    <message>
        <source>chip width and height must be at least 1</source>
        <translation>チップの幅と高さは 1 以上にしてください</translation>
    </message>
    <message>
        <source>chip slots across and down must be at least 1</source>
        <translation>横と縦のチップ数は 1 以上にしてください</translation>
    </message>
    <message>
        <source>the chip sheet would be wider than %1 pixels</source>
        <translation>マップチップの幅が %1 ピクセルを超えます</translation>
    </message>
    <message>
        <source>the chip sheet would be taller than %1 pixels</source>
        <translation>マップチップの高さが %1 ピクセルを超えます</translation>
    </message>
    <message>
        <source>the chip sheet would hold more than %1 pixels</source>
        <translation>マップチップの画素数が %1 を超えます</translation>
    </message>
    <message>
        <source>turned chips must be square, and %1 x %2 chips are not</source>
        <translation>回転するチップは正方形でなければなりませんが、%1 × %2 のチップは正方形ではありません</translation>
    </message>
    <message>
        <source>margin, spacing and extrusion must be at least 0</source>
        <translation>余白・間隔・押し出しは 0 以上でなければなりません</translation>
    </message>
    <message>
        <source>the chip sheet laid out with its margin, spacing and extrusion would be %1 pixels wide, more than %2</source>
        <translation>余白・間隔・押し出しを付けたマップチップの幅が %1 ピクセルになり、%2 を超えます</translation>
    </message>
    <message>
        <source>the chip sheet laid out with its margin, spacing and extrusion would be %1 pixels high, more than %2</source>
        <translation>余白・間隔・押し出しを付けたマップチップの高さが %1 ピクセルになり、%2 を超えます</translation>
    </message>
    <message>
        <source>the chip sheet laid out with its margin, spacing and extrusion would hold more than %1 pixels</source>
        <translation>余白・間隔・押し出しを付けたマップチップが %1 ピクセルを超えます</translation>
    </message>
    <message>
        <source>a block is 1 to %1 chips wide and high, not %2 x %3</source>
        <translation>ブロックの幅と高さは 1 から %1 チップまでです（%2 × %3 ではありません）</translation>
    </message>
</context>
<context>
    <name>BlockTableFile</name>
    <message>
        <source>Cannot write the block table file &quot;%1&quot;: %2</source>
        <translation>ブロック表のファイル &quot;%1&quot; を書き込めません: %2</translation>
    </message>
    <message>
        <source>Block table: &quot;%1&quot;</source>
        <translation>ブロック表: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Block orientations: &quot;%1&quot;</source>
        <translation>ブロックの属性配列: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>blocks cannot be written with %1 entries, which are two byte arrays; choose other entries.</source>
        <translation>%1 の要素は 2 つのバイト配列なので、ブロックでは書き出せません。別の要素を選んでください。</translation>
    </message>
    <message>
        <source>Convert with a blank chip, whose cells then fill the blocks on the right and bottom, or choose another block size.</source>
        <translation>空白チップを使って変換する（右端と下端のブロックの足りないマスを空白のマスで埋めます）か、別のブロックの大きさを選んでください。</translation>
    </message>
    <message>
        <source>block %1, %2 (column, row) of the map is block %3, but two-byte entries hold block numbers up to 65535 only; use larger blocks, or a map with fewer distinct blocks.</source>
        <translation>マップのブロック %1, %2 (列, 行) はブロック %3 ですが、2 バイトの要素に入るブロック番号は 65535 までです。大きなブロックにするか、異なるブロックの少ないマップにしてください。</translation>
    </message>
    <message>
        <source>Blocks: %1 of %2 x %3 chips</source>
        <translation>ブロック: %1 個 (%2 × %3 チップ)</translation>
    </message>
    <message>
        <source>Block table: metaTiles in the same file</source>
        <translation>ブロック表: 同じファイルの metaTiles</translation>
    </message>
    <message>
        <source>Block orientations: metaAttr in the same file</source>
        <translation>ブロックの属性配列: 同じファイルの metaAttr</translation>
    </message>
</context>
<context>
    <name>ChipSheetExport</name>
    <message>
        <source>Cannot write the chip sheet picture &quot;%1&quot;: %2</source>
        <translation>マップチップ画像 &quot;%1&quot; を書き込めません: %2</translation>
    </message>
    <message>
        <source>there are no chips to write; convert the map first.</source>
        <translation>書き出すチップがありません。先にマップを変換してください。</translation>
    </message>
    <message>
        <source>there is not enough memory for a picture of %1 x %2 pixels.</source>
        <translation>%1 × %2 ピクセルの画像に必要なメモリが足りません。</translation>
    </message>
    <message>
        <source>the chip size or the sheet size was changed after the last conversion; convert the map again to lay out its sheet.</source>
        <translation>最後の変換の後でチップサイズかシートの大きさが変更されました。シートを並べ直すには、マップをもう一度変換してください。</translation>
    </message>
</context>
<context>
    <name>ChipSheetFile</name>
    <message>
        <source>The chip sheet %1 is a JPEG: its compression changes the colours of the chips, so they would no longer match the map. Use the sheet written as PNG or BMP.</source>
        <translation>マップチップ %1 は JPEG です。圧縮でチップの色が変わるため、マップと一致しなくなります。PNG か BMP で書き出したシートを使ってください。</translation>
    </message>
    <message>
        <source>The chip sheet %1 is not named as a picture (.bmp or .png).</source>
        <translation>マップチップ %1 の名前が画像ファイル (.bmp か .png) になっていません。</translation>
    </message>
    <message>
        <source>There is not enough memory for a chip sheet of %1 x %2 pixels.</source>
        <translation>%1 × %2 ピクセルのマップチップに必要なメモリが足りません。</translation>
    </message>
    <message>
        <source>The chip sheet %1 has %2 slots; it cannot hold %3 chips.</source>
        <translation>マップチップ %1 の枠は %2 個なので、%3 個のチップは入りません。</translation>
    </message>
    <message>
        <source>Cannot read the chip sheet %1: %2</source>
        <translation>マップチップ %1 を読み込めません: %2</translation>
    </message>
    <message>
        <source> with a margin of %1, spacing of %2 and extrusion of %3 pixels</source>
        <translation>（余白 %1、間隔 %2、押し出し %3 ピクセル）</translation>
    </message>
    <message>
        <source>The chip sheet %1 is %2 pixels wide, but %3 chips of %4 pixels to a row%6 make %5: give the chip size, slots and layout it was written with.</source>
        <translation>マップチップ %1 の幅は %2 ピクセルですが、%4 ピクセルのチップが横に %3 個%6では %5 ピクセルになります。書き出したときのチップサイズ、チップ数、並べ方を指定してください。</translation>
    </message>
    <message>
        <source>The chip sheet %1 is %2 pixels high, taller than the %3 pixels of %4 rows of %5-pixel chips%6: give the chip size, slots and layout it was written with.</source>
        <translation>マップチップ %1 の高さは %2 ピクセルで、%5 ピクセルのチップ %4 段分%6の %3 ピクセルを超えています。書き出したときのチップサイズ、チップ数、並べ方を指定してください。</translation>
    </message>
    <message>
        <source>The chip sheet %1 is %2 pixels high, which is no whole number of rows of %3-pixel chips%4: give the chip size, slots and layout it was written with.</source>
        <translation>マップチップ %1 の高さ %2 ピクセルは、%3 ピクセルのチップ%4の段数で割り切れる高さではありません。書き出したときのチップサイズ、チップ数、並べ方を指定してください。</translation>
    </message>
</context>
<context>
    <name>Cli</name>
    <message>
        <source>converting</source>
        <translation>変換中</translation>
    </message>
    <message>
        <source>Save all data to PATH, as the window&apos;s &quot;save all data&quot; does (one picture only).</source>
        <translation>ウィンドウの「全データ保存」と同じく、すべてのデータを PATH に保存します (画像 1 枚のときのみ)。</translation>
    </message>
    <message>
        <source>Write the chip sheet picture (with several pictures: the one sheet they share).</source>
        <translation>マップチップ画像を書き出します (画像が複数のときは共有する 1 枚のシート)。</translation>
    </message>
    <message>
        <source>Write the map array file; with several pictures DIR gets one &lt;picture&apos;s base name&gt;.bin (or .c) each.</source>
        <translation>マップ配列ファイルを書き出します。画像が複数のときは DIR に画像ごとの &lt;画像のベース名&gt;.bin (または .c) を書き出します。</translation>
    </message>
    <message>
        <source>Chip size in pixels (default 8x8).</source>
        <translation>チップサイズ (ピクセル、既定値 8x8)。</translation>
    </message>
    <message>
        <source>Chip slots across x down (default 32x64).</source>
        <translation>横×縦のチップ数 (既定値 32x64)。</translation>
    </message>
    <message>
        <source>Go on past a full sheet (default: stop, exit 3).</source>
        <translation>シートが一杯になっても続けます (既定: 中断して終了コード 3)。</translation>
    </message>
    <message>
        <source>Write the sheet cut to its used rows (never taller than its slots).</source>
        <translation>使っている行だけのシートを書き出します（枠の数より高くはなりません）。</translation>
    </message>
    <message>
        <source>Picture type used by -o with a map-array name (default bmp).</source>
        <translation>-o にマップ配列の名前を渡したときの画像形式 (既定値 bmp)。</translation>
    </message>
    <message>
        <source>Always two-byte entries.</source>
        <translation>常に 2 バイトの要素で書き出します。</translation>
    </message>
    <message>
        <source>Column-major map array ([横][縦]).</source>
        <translation>列優先のマップ配列 ([横][縦])。</translation>
    </message>
    <message>
        <source>Map array form used by -o with a picture name, and by --map with several pictures.</source>
        <translation>-o に画像の名前を渡したとき、および画像が複数のときの --map で使うマップ配列の形式。</translation>
    </message>
    <message>
        <source>Start from this chip sheet (PNG or BMP): its chips keep their numbers, new chips take the next ones.</source>
        <translation>このマップチップ (PNG か BMP) から始めます。シートのチップは番号を保ち、新しいチップには続きの番号が付きます。</translation>
    </message>
    <message>
        <source>The number of chips on the base sheet (default: the slots up to the last one that is not all silver).</source>
        <translation>元のシートのチップ数 (既定: すべて銀色ではない最後の枠までの数)。</translation>
    </message>
    <message>
        <source>No progress, no report.</source>
        <translation>進捗も結果も表示しません。</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>このヘルプを表示して終了します。</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>バージョンを表示して終了します。</translation>
    </message>
    <message>
        <source>Cuts map pictures (BMP, JPEG or PNG) into equal chips, keeps each distinct chip once on a chip sheet and writes the sheet picture and the map array of chip indices. Several pictures share one chip sheet, their chips numbered in the order the pictures are given.</source>
        <translation>マップ画像 (BMP, JPEG, PNG) を同じ大きさのチップに切り分け、異なるチップを 1 つずつマップチップに並べて、シート画像とチップ番号のマップ配列を書き出します。複数の画像は 1 枚のマップチップを共有し、チップには画像を渡した順に番号が付きます。</translation>
    </message>
    <message>
        <source>The map pictures (.bmp, .jpg, .jpeg or .png).</source>
        <translation>マップ画像 (.bmp, .jpg, .jpeg, .png)。</translation>
    </message>
    <message>
        <source>Exit codes: 0 success, 1 a file cannot be read or written, 2 usage error, 3 stopped because the chip sheet is full, 4 --verify found a difference.</source>
        <translation>終了コード: 0 成功、1 ファイルの読み書きができない、2 使い方の誤り、3 マップチップが一杯で中断、4 --verify が違いを見つけた。</translation>
    </message>
    <message>
        <source>no map picture given.</source>
        <translation>マップ画像が指定されていません。</translation>
    </message>
    <message>
        <source>--chip wants WIDTHxHEIGHT in pixels, such as 16x16, not &quot;%1&quot;.</source>
        <translation>--chip には &quot;%1&quot; ではなく、16x16 のように 幅x高さ (ピクセル) を指定してください。</translation>
    </message>
    <message>
        <source>--slots wants ACROSSxDOWN, such as 32x64, not &quot;%1&quot;.</source>
        <translation>--slots には &quot;%1&quot; ではなく、32x64 のように 横x縦 を指定してください。</translation>
    </message>
    <message>
        <source>impossible chip geometry: %1.</source>
        <translation>チップの設定が成り立ちません: %1。</translation>
    </message>
    <message>
        <source>--format wants bmp, jpg or png, not &quot;%1&quot;.</source>
        <translation>--format には &quot;%1&quot; ではなく bmp, jpg, png のいずれかを指定してください。</translation>
    </message>
    <message>
        <source>--%1 wants a file name.</source>
        <translation>--%1 にはファイル名を指定してください。</translation>
    </message>
    <message>
        <source>--sheet wants a picture name ending in %1, not &quot;%2&quot;.</source>
        <translation>--sheet には &quot;%2&quot; ではなく、%1 で終わる画像の名前を指定してください。</translation>
    </message>
    <message>
        <source>the map picture must end in %1, not &quot;%2&quot;.</source>
        <translation>マップ画像の名前は &quot;%2&quot; ではなく %1 で終わる必要があります。</translation>
    </message>
    <message>
        <source>-o saves the data of one picture; with several pictures use --sheet PATH for the shared chip sheet and --map DIR for their map arrays (and --tiled DIR for Tiled maps).</source>
        <translation>-o は画像 1 枚分のデータを保存します。画像が複数のときは、共有するマップチップに --sheet PATH、マップ配列に --map DIR (Tiled マップには --tiled DIR) を使ってください。</translation>
    </message>
    <message>
        <source>the pictures &quot;%1&quot; and &quot;%2&quot; have the same base name &quot;%3&quot;, which names their map array and Tiled map: each base name must belong to exactly one picture.</source>
        <translation>画像 &quot;%1&quot; と &quot;%2&quot; のベース名がどちらも &quot;%3&quot; です。ベース名はマップ配列と Tiled マップの名前になるため、画像ごとに異なる必要があります。</translation>
    </message>
    <message>
        <source>with several pictures %1 wants an existing folder, and &quot;%2&quot; is none.</source>
        <translation>画像が複数のとき %1 には既存のフォルダーが必要ですが、&quot;%2&quot; はフォルダーではありません。</translation>
    </message>
    <message>
        <source>with several pictures --tiled needs --sheet: the Tiled maps share the tileset of that chip sheet.</source>
        <translation>画像が複数のとき --tiled には --sheet が必要です。Tiled マップはそのマップチップのタイルセットを共有します。</translation>
    </message>
    <message>
        <source>--base-count needs --base-sheet.</source>
        <translation>--base-count には --base-sheet が必要です。</translation>
    </message>
    <message>
        <source>--base-count wants a number of chips from 0 to the %1 slots of the sheet, not &quot;%2&quot;.</source>
        <translation>--base-count には &quot;%2&quot; ではなく、0 からシートの枠数 %1 までのチップ数を指定してください。</translation>
    </message>
    <message>
        <source>--base-sheet wants a chip sheet written as PNG or BMP, not &quot;%1&quot;: only a lossless sheet keeps its chips exactly.</source>
        <translation>--base-sheet には &quot;%1&quot; ではなく、PNG か BMP で書き出したマップチップを指定してください。可逆形式のシートだけがチップを正確に保ちます。</translation>
    </message>
    <message>
        <source>--verify needs the shared chip sheet and the map arrays to read back: use --sheet with --map.</source>
        <translation>--verify には読み戻す共有マップチップとマップ配列が必要です。--sheet と --map を一緒に使ってください。</translation>
    </message>
    <message>
        <source>--verify needs both a chip sheet and a map array to read back: use -o, or --sheet with --map.</source>
        <translation>--verify には読み戻すマップチップとマップ配列の両方が必要です。-o か、--sheet と --map を使ってください。</translation>
    </message>
    <message>
        <source>Try &apos;tessellor-cli --help&apos; for more information.</source>
        <translation>詳しくは &apos;tessellor-cli --help&apos; を実行してください。</translation>
    </message>
    <message>
        <source>cannot write to standard output: %1.</source>
        <translation>標準出力に書き込めません: %1。</translation>
    </message>
    <message>
        <source>cannot save the files.</source>
        <translation>ファイルを保存できません。</translation>
    </message>
    <message>
        <source>Verified: &quot;%1&quot;, %2x%3 cells, rebuilds &quot;%4&quot; with the %5 chips of the shared sheet &quot;%6&quot;.</source>
        <translation>検証済み: &quot;%1&quot; (%2x%3 セル) は共有シート &quot;%6&quot; の %5 個のチップで &quot;%4&quot; を組み立て直せます。</translation>
    </message>
    <message>
        <source>stopped: the chip sheet is full. Cell %1, %2 (column, row) of &quot;%3&quot; needs a new chip, but all %4 slots (%5x%6) are taken%7; nothing was written. Use --allow-overflow to go on past a full sheet, or --slots for a larger one.</source>
        <translation>中断: マップチップが一杯です。&quot;%3&quot; のセル %1, %2 (列, 行) に新しいチップが必要ですが、%4 個の枠 (%5x%6) はすべて使われています%7。何も書き出していません。一杯のシートを超えて続けるには --allow-overflow を、大きなシートには --slots を使ってください。</translation>
    </message>
    <message>
        <source> by the chips of the base sheet and of the pictures up to this one</source>
        <translation> (元のシートとこの画像までのチップで)</translation>
    </message>
    <message>
        <source>the conversion did not finish.</source>
        <translation>変換が終わりませんでした。</translation>
    </message>
    <message>
        <source>Grid of &quot;%1&quot;: %2x%3 cells</source>
        <translation>&quot;%1&quot; のグリッド: %2x%3 セル</translation>
    </message>
    <message>
        <source>Grid: %1x%2 cells</source>
        <translation>グリッド: %1x%2 セル</translation>
    </message>
    <message>
        <source>Chips: %1 of %2 slots</source>
        <translation>チップ: %1 / %2 枠</translation>
    </message>
    <message>
        <source>not enough memory for this map.</source>
        <translation>このマップに必要なメモリが足りません。</translation>
    </message>
    <message>
        <source>Usage: tessellor-cli [options] MAP_PICTURE...</source>
        <translation>使い方: tessellor-cli [オプション] マップ画像...</translation>
    </message>
    <message>
        <source> by the chips of the base sheet and of this picture</source>
        <translation> (元のシートとこの画像のチップで)</translation>
    </message>
    <message>
        <source> by the chips of the pictures up to this one</source>
        <translation> (この画像までのチップで)</translation>
    </message>
    <message>
        <source>Let a cell reuse a chip mirrored (mirror: left-right, top-bottom or both) or also turned by 90, 180 or 270 degrees (all: square chips only); the orientations go with the map array (default none).</source>
        <translation>マスが、反転したチップ（mirror: 左右、上下、両方）や、さらに 90°、180°、270° 回したチップ（all: 正方形のチップだけ）を使えるようにする。向きはマップ配列と一緒に書き出す（既定 none）。</translation>
    </message>
    <message>
        <source>Cells wholly of this colour (hexadecimal) are blank: they take chip 0, a slot of that colour, and are empty in Tiled.</source>
        <translation>この色（16 進数）だけのマスを空白にする。空白のマスはチップ 0（その色の枠）になり、Tiled では空になる。</translation>
    </message>
    <message>
        <source>--flip wants none, mirror or all, not &quot;%1&quot;.</source>
        <translation>--flip には none、mirror、all のどれかを指定してください（&quot;%1&quot; ではなく）。</translation>
    </message>
    <message>
        <source>--flip all: %1.</source>
        <translation>--flip all: %1。</translation>
    </message>
    <message>
        <source>--entry wants one of %1, not &quot;%2&quot;.</source>
        <translation>--entry には %1 のどれかを指定してください（&quot;%2&quot; ではなく）。</translation>
    </message>
    <message>
        <source>--entry %1 cannot say that a chip is turned; use --flip mirror or none with it.</source>
        <translation>--entry %1 ではチップの回転を表せません。--flip mirror か none と一緒に使ってください。</translation>
    </message>
    <message>
        <source>the base sheet &quot;%1&quot; cannot be used with --blank: %2</source>
        <translation>元のマップチップ &quot;%1&quot; は --blank と一緒に使えません: %2</translation>
    </message>
    <message>
        <source>warning: the blank colour %1 also occurs inside other chips (%2 of them); only cells wholly of it are blank.</source>
        <translation>警告: 空白の色 %1 がほかのチップの中にも使われています（%2 個）。その色だけのマスだけが空白になります。</translation>
    </message>
    <message>
        <source>a Tiled map shows only the %1 chips on the sheet</source>
        <translation>Tiled マップに表示できるのはシートにある %1 個のチップだけです</translation>
    </message>
    <message>
        <source>Use --slots for a sheet with room for every chip.</source>
        <translation>すべてのチップが入るよう、--slots で大きなシートにしてください。</translation>
    </message>
    <message>
        <source>Use larger chips, or a map with fewer distinct chips.</source>
        <translation>大きなチップにするか、異なるチップの少ないマップにしてください。</translation>
    </message>
    <message>
        <source>the Tiled map</source>
        <translation>Tiled マップ</translation>
    </message>
    <message>
        <source>the map array file</source>
        <translation>マップ配列ファイル</translation>
    </message>
    <message>
        <source>cannot write %1 &quot;%2&quot;: cell %3, %4 (column, row) of &quot;%5&quot; needs chip %6, but %7; nothing was written. %8</source>
        <translation>%1 &quot;%2&quot; に書き込めません: &quot;%5&quot; のセル %3, %4 (列, 行) にはチップ %6 が必要ですが、%7。何も書き出していません。%8</translation>
    </message>
    <message>
        <source>cannot write %1: the base sheet &quot;%2&quot; holds %3 chips, but %4; nothing was written.</source>
        <translation>%1 に書き込めません: 元のマップチップ &quot;%2&quot; には %3 個のチップがありますが、%4。何も書き出していません。</translation>
    </message>
    <message>
        <source>the picture &quot;%1&quot; has no base name to name its map array and Tiled map after (they would be hidden files such as &quot;.bin&quot;): rename the picture.</source>
        <translation>画像 &quot;%1&quot; には、マップ配列と Tiled マップに付ける名前（拡張子の前の部分）がありません（&quot;.bin&quot; のような隠しファイルになります）。画像の名前を変えてください。</translation>
    </message>
    <message>
        <source>warning: no cell is wholly of the blank colour %1, so no cell is blank.</source>
        <translation>警告: 空白の色 %1 だけのセルがないため、空白のセルはありません。</translation>
    </message>
    <message>
        <source>The colour stands in %1 cells, but fills none of them.</source>
        <translation>この色は %1 個のセルにありますが、どのセルも埋めていません。</translation>
    </message>
    <message>
        <source>The colour nearest it that many cells hold is %1 (in %2 cells).</source>
        <translation>多くのセルにある色のうち最も近いのは %1 です（%2 個のセル）。</translation>
    </message>
    <message>
        <source>warning: &quot;%1&quot; is left from an earlier run with flips; it does not belong to the map array &quot;%2&quot; just written, which goes without orientations. It was left as it was.</source>
        <translation>警告: &quot;%1&quot; は以前の反転ありの実行で残ったもので、いま書き出した向きのないマップ配列 &quot;%2&quot; には対応しません。元のまま残しています。</translation>
    </message>
    <message>
        <source>%1 of %2 pictures decoded</source>
        <translation>画像 %2 枚中 %1 枚を読込済み</translation>
    </message>
    <message>
        <source>Decode up to N pictures at once, ahead of their conversion, which still takes them one by one in the order given (default: as many as the machine has processors; 1 decodes each picture only when its turn comes).</source>
        <translation>変換に先立って画像を同時に N 枚まで読み込みます。変換は指定した順に 1 枚ずつ行います（既定: コンピュータのプロセッサの数。1 にすると各画像を変換の直前に読み込みます）。</translation>
    </message>
    <message>
        <source>--jobs wants a number of pictures from 1 to %1 to decode at once, not &quot;%2&quot;.</source>
        <translation>--jobs には同時に読み込む画像の数を 1 から %1 までで指定してください（&quot;%2&quot; は使えません）。</translation>
    </message>
    <message>
        <source>the %1 of &quot;%3&quot; (%2)</source>
        <translation>&quot;%3&quot; の%1 (%2)</translation>
    </message>
    <message>
        <source>the %1 of %2&apos;s map array</source>
        <translation>%2 のマップ配列の%1</translation>
    </message>
    <message>
        <source>the %1 of %2</source>
        <translation>%2 の%1</translation>
    </message>
    <message>
        <source>--tiled wants a name ending in .tmx, or .tmj for a Tiled JSON map, not &quot;%1&quot;.</source>
        <translation>--tiled には &quot;%1&quot; ではなく、.tmx（Tiled JSON マップなら .tmj）で終わる名前を指定してください。</translation>
    </message>
    <message>
        <source>Also write a Tiled map PATH.tmx with its tileset (.tsx) and chip sheet (.png) beside it, or a Tiled JSON map PATH.tmj with the sheet beside it (see --tileset); with several pictures DIR gets one &lt;picture&apos;s base name&gt;.tmx (or .tmj, see --tiled-format) each, sharing the sheet and its tileset &lt;sheet&apos;s base name&gt;.tsx written beside --sheet.</source>
        <translation>Tiled マップ PATH.tmx を、横にタイルセット (.tsx) とマップチップ (.png) を添えて、または Tiled JSON マップ PATH.tmj を、横にマップチップを添えて書き出します（--tileset を参照）。画像が複数のときは DIR に画像ごとの &lt;画像のベース名&gt;.tmx（--tiled-format で .tmj）を書き出し、マップチップと、--sheet の横に書き出すそのタイルセット &lt;シートのベース名&gt;.tsx を共有します。</translation>
    </message>
    <message>
        <source>The form of the Tiled maps --tiled DIR gets with several pictures: tmx, or json for Tiled JSON maps (default tmx); one picture&apos;s map takes the form of its name.</source>
        <translation>画像が複数のとき --tiled DIR に書き出す Tiled マップの形式: tmx、または Tiled JSON マップなら json（既定は tmx）。画像が一つのときは名前の拡張子で決まります。</translation>
    </message>
    <message>
        <source>Pixels of border around the chips of the written sheet (default 0); chip numbers do not change, the Tiled tileset carries it. Give it again with --base-sheet to read that sheet back.</source>
        <translation>書き出すマップチップで、チップの周りに付ける余白のピクセル数（既定 0）。チップ番号は変わらず、Tiled のタイルセットにも記されます。そのシートを --base-sheet で読み直すときも同じ値を指定してください。</translation>
    </message>
    <message>
        <source>Pixels of gap between the chips of the written sheet (default 0), as --margin.</source>
        <translation>書き出すマップチップで、チップとチップの間隔のピクセル数（既定 0）。--margin と同様です。</translation>
    </message>
    <message>
        <source>Repeat each chip&apos;s edge pixels N times outward on the written sheet, so that engines draw no seams (default 0); the margin and spacing grow by N and 2N.</source>
        <translation>書き出すマップチップで、各チップの縁のピクセルを外側へ N 回繰り返し、エンジンが継ぎ目を描かないようにします（既定 0）。余白は N、間隔は 2N 増えます。</translation>
    </message>
    <message>
        <source>How a Tiled JSON map holds its tileset: embedded in the map (default), or external, a .tsj file beside the chip sheet that the maps of several pictures share.</source>
        <translation>Tiled JSON マップのタイルセットの持ち方: embedded はマップの中に埋め込み（既定）、external はマップチップの横に .tsj ファイルとして書き出し、複数の画像のマップで共有します。</translation>
    </message>
    <message>
        <source>%1 wants %2, not &quot;%3&quot;.</source>
        <translation>%1 には &quot;%3&quot; ではなく、%2 を指定してください。</translation>
    </message>
    <message>
        <source>%1 needs --%2.</source>
        <translation>%1 には --%2 が必要です。</translation>
    </message>
    <message>
        <source>%1 %2 does not fit &quot;%3&quot;: one picture&apos;s map takes the form its name&apos;s extension gives.</source>
        <translation>%1 %2 は &quot;%3&quot; に合いません。画像が一つのときのマップは、名前の拡張子が示す形式になります。</translation>
    </message>
    <message>
        <source>--%1 wants a number of pixels, 0 or more, not &quot;%2&quot;.</source>
        <translation>--%1 には &quot;%2&quot; ではなく、0 以上のピクセル数を指定してください。</translation>
    </message>
    <message>
        <source>impossible sheet layout: %1.</source>
        <translation>シートの並べ方が成り立ちません: %1。</translation>
    </message>
    <message>
        <source>--tileset wants embedded or external, not &quot;%1&quot;.</source>
        <translation>--tileset には embedded か external を指定してください（&quot;%1&quot; ではなく）。</translation>
    </message>
    <message>
        <source>--tileset says how a Tiled JSON map holds its tileset: use it with --tiled PATH.tmj, or with --tiled DIR --tiled-format json for several pictures.</source>
        <translation>--tileset は Tiled JSON マップのタイルセットの持ち方を指定します。--tiled PATH.tmj と一緒に、画像が複数のときは --tiled DIR --tiled-format json と一緒に使ってください。</translation>
    </message>
    <message>
        <source>--palette writes a palette, not a picture: &quot;%1&quot; ends in %2.</source>
        <translation>--palette が書き出すのは画像ではなくパレットです: &quot;%1&quot; の末尾が %2 です。</translation>
    </message>
    <message>
        <source>Write the sub-palettes of the tiles of --entry&apos;s form: PATH.gpl a GIMP palette, PATH.pal a JASC-PAL palette, any other name the console&apos;s colour words (with several pictures the one palette they share).</source>
        <translation>--entry の形式のタイルのサブパレットを書き出す: PATH.gpl なら GIMP パレット、PATH.pal なら JASC-PAL パレット、それ以外の名前ならゲーム機の色データ（画像が複数のときはそれらが共有する 1 つのパレット）。</translation>
    </message>
    <message>
        <source>--tiles writes tile data, not a picture: &quot;%1&quot; ends in %2.</source>
        <translation>--tiles が書き出すのは画像ではなくタイルデータです: &quot;%1&quot; の末尾が %2 です。</translation>
    </message>
    <message>
        <source>Write the console tiles of --entry&apos;s form, every chip in chip order (8x8 chips; with several pictures the one tile set they share).</source>
        <translation>--entry の形式のゲーム機のタイルを、すべてのチップについてチップ順に書き出す（8x8 のチップ。画像が複数のときはそれらが共有する 1 つのタイルセット）。</translation>
    </message>
    <message>
        <source>After writing, rebuild each map from the written chip sheet and map array (with --tiles: the written tiles, palette and map array, in the hardware&apos;s colours) and compare it with its picture (exit 4 on a difference).</source>
        <translation>書き出したあと、書き出したマップチップとマップ配列（--tiles のときは書き出したタイル・パレット・マップ配列からハードウェアの色で）で各マップを組み立て直し、元の画像と比べる（違いがあれば終了コード 4）。</translation>
    </message>
    <message>
        <source>Write the tile map entries of a game console, the chip number and mirror flags (with console tiles also the sub-palette) in its own bits, instead of chip numbers; gbc&apos;s are two byte arrays, tile numbers then attributes.</source>
        <translation>チップ番号の代わりに、ゲーム機のタイルマップ要素（その機種のビットにチップ番号と反転フラグ、ゲーム機のタイルではサブパレットも）で書く。gbc はタイル番号と属性の 2 つのバイト配列。</translation>
    </message>
    <message>
        <source>Bits a pixel of the console tiles (default: the form&apos;s usual 4, for gbc 2; gba also 8, snes 2 and 8).</source>
        <translation>ゲーム機のタイルの 1 ピクセルのビット数（既定: 形式の標準の 4、gbc は 2。gba は 8 も、snes は 2 と 8 も可）。</translation>
    </message>
    <message>
        <source>Sub-palettes the tiles&apos; colours may take at most (default: the hardware&apos;s, gba 16, snes 8, md 4, sms 2, gbc 8; one at 8 bits a pixel).</source>
        <translation>タイルの色が使ってよいサブパレットの最大数（既定: ハードウェアの数。gba 16、snes 8、md 4、sms 2、gbc 8。1 ピクセル 8 ビットでは 1）。</translation>
    </message>
    <message>
        <source>Colour 0 of every sub-palette, the backdrop (hexadecimal; default: the --blank colour, else the picture&apos;s top-left pixel).</source>
        <translation>すべてのサブパレットの色 0（背景色。16 進数。既定: --blank の色、なければ画像の左上のピクセル）。</translation>
    </message>
    <message>
        <source>--%1 wants a colour as six hexadecimal digits RRGGBB, such as 000000, not &quot;%2&quot;.</source>
        <translation>--%1 には色を 16 進数 6 桁 RRGGBB（例: 000000）で指定してください（&quot;%2&quot; ではなく）。</translation>
    </message>
    <message>
        <source>--%1 is a setting of console tiles: use it with --tiles or --palette.</source>
        <translation>--%1 はゲーム機のタイルの設定です。--tiles か --palette と一緒に使ってください。</translation>
    </message>
    <message>
        <source>%1 writes a console&apos;s tiles and palette: name its form with --entry (%2).</source>
        <translation>%1 はゲーム機のタイルとパレットを書き出します。--entry でその形式を指定してください（%2）。</translation>
    </message>
    <message>
        <source>--%1 wants a number from 1 on, not &quot;%2&quot;.</source>
        <translation>--%1 には 1 以上の数を指定してください（&quot;%2&quot; ではなく）。</translation>
    </message>
    <message>
        <source>--tiled shows the chips of the chip sheet, and console tiles are one chip in every sub-palette: a Tiled map cannot go with %1.</source>
        <translation>--tiled はマップチップのチップを表示しますが、ゲーム機のタイルはどのサブパレットでも 1 つのチップです。Tiled マップは %1 と一緒に使えません。</translation>
    </message>
    <message>
        <source>--base-sheet starts from a chip sheet picture, which holds no console tiles: it cannot go with %1.</source>
        <translation>--base-sheet はマップチップの画像から始めますが、そこにゲーム機のタイルはありません。%1 と一緒に使えません。</translation>
    </message>
    <message>
        <source>--verify rebuilds console tiles from the tiles, the palette and the map array it reads back: use --tiles, --palette and --map (or -o).</source>
        <translation>--verify はゲーム機のタイルを、読み戻したタイル・パレット・マップ配列から組み立て直します。--tiles、--palette、--map（または -o）を指定してください。</translation>
    </message>
    <message>
        <source>cannot convert: &quot;%1&quot; is an indexed picture and &quot;%2&quot; a full-colour one; pictures whose tiles share one palette must all be indexed with that palette, or all full-colour.</source>
        <translation>変換できません: &quot;%1&quot; はインデックスカラーの画像で、&quot;%2&quot; はフルカラーの画像です。タイルが 1 つのパレットを共有する画像は、すべてそのパレットのインデックスカラーか、すべてフルカラーでなければなりません。</translation>
    </message>
    <message>
        <source>cannot convert: %1</source>
        <translation>変換できません: %1</translation>
    </message>
    <message>
        <source>Verified: &quot;%1&quot;, %2x%3 cells, rebuilds &quot;%4&quot; in the hardware&apos;s colours with the %5 shared tiles &quot;%6&quot; and the palette &quot;%7&quot;.</source>
        <translation>検証済み: &quot;%1&quot; (%2x%3 セル) は共有タイル &quot;%6&quot; の %5 個のタイルとパレット &quot;%7&quot; で &quot;%4&quot; をハードウェアの色で組み立て直せます。</translation>
    </message>
    <message>
        <source>Cut the grid into blocks of W x H chips (metatiles), each distinct block kept once: the map array holds block numbers, and the block table goes with it (NAME.blk beside a binary map array, NAME.blkatt with flips; metaTiles after mapData in C source).</source>
        <translation>マス目を W × H チップのブロック (メタタイル) に区切り、異なるブロックを 1 つずつ表に入れます。マップ配列はブロック番号になり、ブロック表を一緒に書き出します (バイナリのマップ配列の横に NAME.blk、反転があれば NAME.blkatt。C ソースでは mapData の後の metaTiles)。</translation>
    </message>
    <message>
        <source>Start from this block table (a .blk file, or a map array in C source), written with the base sheet: its blocks keep their numbers, new blocks take the next ones.</source>
        <translation>元のマップチップと一緒に書き出したこのブロック表 (.blk ファイル、または C ソースのマップ配列) から始めます。表のブロックは番号を保ち、新しいブロックには続きの番号が付きます。</translation>
    </message>
    <message>
        <source>--meta wants WIDTHxHEIGHT in chips, such as 2x2, not &quot;%1&quot;.</source>
        <translation>--meta には &quot;%1&quot; ではなく、2x2 のように 幅x高さ (チップ数) を指定してください。</translation>
    </message>
    <message>
        <source>--meta: %1.</source>
        <translation>--meta: %1。</translation>
    </message>
    <message>
        <source>--meta cannot be used with --entry %1, whose entries are two byte arrays; choose another --entry.</source>
        <translation>--meta は要素が 2 つのバイト配列になる --entry %1 とは一緒に使えません。別の --entry を選んでください。</translation>
    </message>
    <message>
        <source>--base-blocks needs --meta with the size of its blocks.</source>
        <translation>--base-blocks にはそのブロックの大きさを示す --meta が必要です。</translation>
    </message>
    <message>
        <source>--base-blocks needs --base-sheet: the blocks are made of the chips of the sheet written with them.</source>
        <translation>--base-blocks には --base-sheet が必要です。ブロックは一緒に書き出したマップチップのチップでできています。</translation>
    </message>
    <message>
        <source>warning: &quot;%1&quot; is left from an earlier run with other blocks or flips; it does not belong to the map array &quot;%2&quot; just written. It was left as it was.</source>
        <translation>警告: &quot;%1&quot; は別のブロックや反転で行った以前の実行の残りで、いま書き出したマップ配列 &quot;%2&quot; には対応しません。そのまま残しました。</translation>
    </message>
    <message>
        <source>Verified: &quot;%1&quot;, %2x%3 blocks, rebuilds &quot;%4&quot; with the block table of %5 blocks and the %6 chips of the shared sheet &quot;%7&quot;.</source>
        <translation>検証済み: &quot;%1&quot; (%2x%3 ブロック) は %5 個のブロックのブロック表と共有シート &quot;%7&quot; の %6 個のチップで &quot;%4&quot; を組み立て直せます。</translation>
    </message>
    <message>
        <source>the base block table &quot;%1&quot; cannot be used: %2</source>
        <translation>元のブロック表 &quot;%1&quot; は使えません: %2</translation>
    </message>
    <message>
        <source>block %1 has bits set that its entries never hold.</source>
        <translation>ブロック %1 の要素に、要素が持つことのないビットが立っています。</translation>
    </message>
    <message>
        <source>block %1 holds chip %2, but the base sheet &quot;%3&quot; holds %4 chips.</source>
        <translation>ブロック %1 はチップ %2 を使っていますが、元のマップチップ &quot;%3&quot; のチップは %4 個です。</translation>
    </message>
    <message>
        <source>block %1 takes a chip mirrored or turned, which this --flip does not allow.</source>
        <translation>ブロック %1 は反転または回転したチップを使っていますが、この --flip では使えません。</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: %2 Give --blank RRGGBB, whose cells then fill the blocks on the right and bottom, or another --meta.</source>
        <translation>&quot;%1&quot;: %2 --blank RRGGBB を指定する（右端と下端のブロックの足りないマスを空白のマスで埋めます）か、別の --meta を指定してください。</translation>
    </message>
    <message>
        <source>Blocks: %1 of %2x%3 chips</source>
        <translation>ブロック: %1 個 (%2x%3 チップ)</translation>
    </message>
</context>
<context>
    <name>ConsoleForms</name>
    <message>
        <source>%1 or %2</source>
        <translation>%1 または %2</translation>
    </message>
    <message>
        <source>console tiles and palettes are those of a console&apos;s entry form (%1), and none is chosen</source>
        <translation>ゲーム機のタイルとパレットはゲーム機の要素形式（%1）のものですが、形式が選ばれていません</translation>
    </message>
    <message>
        <source>%1 tiles are 8 x 8 pixels, and the chips are %2 x %3</source>
        <translation>%1 のタイルは 8 × 8 ピクセルですが、チップは %2 × %3 です</translation>
    </message>
    <message>
        <source>%1 tiles have %2 bits a pixel, not %3</source>
        <translation>%1 のタイルは 1 ピクセル %2 ビットで、%3 ではありません</translation>
    </message>
    <message>
        <source>%1 has 1 to %2 sub-palettes at %3 bits a pixel, not %4</source>
        <translation>%1 のサブパレットは 1 ピクセル %3 ビットで 1 から %2 個までで、%4 ではありません</translation>
    </message>
    <message>
        <source>%1 entries cannot say that a tile is turned; tiles may only be mirrored</source>
        <translation>%1 の要素ではタイルの回転を表せません。タイルは反転だけができます</translation>
    </message>
    <message>
        <source>colour 0 is %1, but the blank chip is a tile of colour 0, and the blank colour is %2</source>
        <translation>色 0 は %1 ですが、空白チップは色 0 のタイルで、空白の色は %2 です</translation>
    </message>
</context>
<context>
    <name>ConsolePalette</name>
    <message>
        <source> and %1 more</source>
        <translation> ほか %1 色</translation>
    </message>
    <message>
        <source>cell (%1, %2)</source>
        <translation>マス (%1, %2)</translation>
    </message>
    <message>
        <source>cell (%1, %2) of &quot;%3&quot;</source>
        <translation>&quot;%3&quot; のマス (%1, %2)</translation>
    </message>
    <message>
        <source>%1 holds %2 colours besides colour 0 (%3): %4; a sub-palette of %5 bits a pixel holds %6.</source>
        <translation>%1 には色 0 (%3) のほかに %2 色あります: %4。1 ピクセル %5 ビットのサブパレットに入るのは %6 色です。</translation>
    </message>
    <message>
        <source>the colours of %1 (%2) do not fit, with those of the cells before it, into %3 sub-palettes of %4 colours besides colour 0 (%5).</source>
        <translation>%1 の色 (%2) は、それより前のマスの色と合わせると、色 0 (%5) のほかに %4 色のサブパレット %3 個に収まりません。</translation>
    </message>
    <message>
        <source>the colours of %1 (%2) fit none of the %3 sub-palettes of the tiles before it, which leave no room for them.</source>
        <translation>%1 の色 (%2) は、それより前のタイルの %3 個のサブパレットのどれにも収まらず、入れる余地もありません。</translation>
    </message>
    <message>
        <source>its palette is not the one of the tiles before it, and pictures whose tiles share one palette must share their palette too.</source>
        <translation>パレットがそれより前のタイルのものと違います。タイルが 1 つのパレットを共有する画像は、パレットも同じでなければなりません。</translation>
    </message>
    <message>
        <source>the blank colour %1 is not colour 0 of the picture&apos;s palette (%2), and the blank chip is a tile of colour 0.</source>
        <translation>空白の色 %1 が画像のパレットの色 0 (%2) ではありません。空白チップは色 0 のタイルです。</translation>
    </message>
    <message>
        <source>%1 (entries %2 to %3)</source>
        <translation>%1（エントリ %2 から %3）</translation>
    </message>
    <message>
        <source>pixel (%1, %2) names colour %3, but the picture&apos;s palette holds %4 colours.</source>
        <translation>ピクセル (%1, %2) は色 %3 を指していますが、画像のパレットには %4 色しかありません。</translation>
    </message>
    <message>
        <source>%1 takes colours from sub-palettes %2 and %3, and a tile takes them from one.</source>
        <translation>%1 はサブパレット %2 と %3 の色を使っていますが、1 つのタイルが使えるのは 1 つのサブパレットだけです。</translation>
    </message>
    <message>
        <source>%1 takes its colours from sub-palette %2, but only %3 sub-palettes are allowed.</source>
        <translation>%1 はサブパレット %2 の色を使っていますが、使えるサブパレットは %3 個だけです。</translation>
    </message>
    <message>
        <source>the blank colour %1 is not colour 0 of the tiles&apos; palette (%2), and the blank chip is a tile of colour 0.</source>
        <translation>空白の色 %1 がタイルのパレットの色 0 (%2) ではありません。空白チップは色 0 のタイルです。</translation>
    </message>
    <message>
        <source>the chips on the sheet are tiles of another form or depth than %1 tiles of %2 bits a pixel; convert without keeping the sheet.</source>
        <translation>シートのチップは 1 ピクセル %2 ビットの %1 のタイルとは別の形式かビット数のタイルです。シートを引き継がずに変換してください。</translation>
    </message>
    <message>
        <source>it is a full-colour picture, and the tiles before it take the palette of an indexed picture; pictures whose tiles share one palette must all be indexed with that palette, or all full-colour.</source>
        <translation>フルカラーの画像ですが、それより前のタイルはインデックスカラーの画像のパレットを使っています。タイルが 1 つのパレットを共有する画像は、すべてそのパレットのインデックスカラーか、すべてフルカラーでなければなりません。</translation>
    </message>
    <message>
        <source>it is an indexed picture, and the tiles before it are packed from full colours; pictures whose tiles share one palette must all be indexed with that palette, or all full-colour.</source>
        <translation>インデックスカラーの画像ですが、それより前のタイルはフルカラーからまとめたものです。タイルが 1 つのパレットを共有する画像は、すべてそのパレットのインデックスカラーか、すべてフルカラーでなければなりません。</translation>
    </message>
</context>
<context>
    <name>ConsolePaletteFile</name>
    <message>
        <source>Cannot write the palette &quot;%1&quot;: %2</source>
        <translation>パレット &quot;%1&quot; を書き込めません: %2</translation>
    </message>
    <message>
        <source>there is no palette to write; convert the map first.</source>
        <translation>書き出すパレットがありません。先にマップを変換してください。</translation>
    </message>
    <message>
        <source>Cannot read the palette &quot;%1&quot;: %2</source>
        <translation>パレット &quot;%1&quot; を読み込めません: %2</translation>
    </message>
    <message>
        <source>The palette &quot;%1&quot;: %2</source>
        <translation>パレット &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>%1 bytes are no whole number of %2 colours.</source>
        <translation>%1 バイトは %2 の色のちょうどの数になりません。</translation>
    </message>
    <message>
        <source>colour %1 has a bit set that %2 colours never set.</source>
        <translation>色 %1 には %2 の色が立てることのないビットが立っています。</translation>
    </message>
    <message>
        <source>it does not begin with &quot;GIMP Palette&quot;.</source>
        <translation>&quot;GIMP Palette&quot; で始まっていません。</translation>
    </message>
    <message>
        <source>line %1 is no colour.</source>
        <translation>%1 行目は色ではありません。</translation>
    </message>
    <message>
        <source>it is no JASC-PAL palette of as many colours as its third line says.</source>
        <translation>3 行目が示す数の色を持つ JASC-PAL パレットではありません。</translation>
    </message>
    <message>
        <source>a palette is written for a console&apos;s entry form, and none is chosen.</source>
        <translation>パレットはゲーム機の要素形式に合わせて書き出しますが、形式が選ばれていません。</translation>
    </message>
    <message>
        <source>the chips were not converted as console tiles; convert the map again under these settings.</source>
        <translation>チップはゲーム機のタイルとして変換されていません。この設定でマップを変換し直してください。</translation>
    </message>
    <message>
        <source>the chips were converted as tiles of another form or depth; convert the map again under these settings.</source>
        <translation>チップは別の形式かビット数のタイルとして変換されています。この設定でマップを変換し直してください。</translation>
    </message>
    <message>
        <source>GIMP palette</source>
        <translation>GIMP パレット</translation>
    </message>
    <message>
        <source>JASC-PAL palette</source>
        <translation>JASC-PAL パレット</translation>
    </message>
    <message>
        <source>%1 colour words</source>
        <translation>%1 の色データ</translation>
    </message>
    <message>
        <source>Colour 0: %1</source>
        <translation>色 0：%1</translation>
    </message>
    <message>
        <source>Picture colours merged by the hardware&apos;s colour bits: %1</source>
        <translation>ハードウェアの色ビットで 1 色にまとまった画像の色：%1</translation>
    </message>
    <message>
        <source>Palette: &quot;%1&quot; (sub-palettes: %2 of %3 colours, %4)</source>
        <translation>パレット：&quot;%1&quot;（%3 色のサブパレット %2 個、%4）</translation>
    </message>
</context>
<context>
    <name>ConsoleTiles</name>
    <message>
        <source>Cannot write the tiles &quot;%1&quot;: %2</source>
        <translation>タイル &quot;%1&quot; を書き込めません: %2</translation>
    </message>
    <message>
        <source>tiles are written for a console&apos;s entry form, and none is chosen.</source>
        <translation>タイルはゲーム機の要素形式に合わせて書き出しますが、形式が選ばれていません。</translation>
    </message>
    <message>
        <source>the chips were not converted as console tiles; convert the map again under these settings.</source>
        <translation>チップはゲーム機のタイルとして変換されていません。この設定でマップを変換し直してください。</translation>
    </message>
    <message>
        <source>the chips were converted as tiles of another form or depth; convert the map again under these settings.</source>
        <translation>チップは別の形式かビット数のタイルとして変換されています。この設定でマップを変換し直してください。</translation>
    </message>
    <message>
        <source>there are no chips to write; convert the map first.</source>
        <translation>書き出すチップがありません。先にマップを変換してください。</translation>
    </message>
    <message>
        <source>the conversion found %1 chips, but the chip sheet holds only %2: the chips beyond it have no tiles.</source>
        <translation>変換ではチップが %1 個見つかりましたが、マップチップには %2 個しか入りません。あふれたチップにはタイルがありません。</translation>
    </message>
    <message>
        <source>the chip sheet holds %1 tiles, but %2 entries number tiles up to %3 only (%4 tiles).</source>
        <translation>マップチップには %1 個のタイルがありますが、%2 の要素に入るタイル番号は %3 まで（%4 個）です。</translation>
    </message>
    <message>
        <source>Tiles: &quot;%1&quot; (%2 tiles of %3 bits a pixel, %4)</source>
        <translation>タイル：&quot;%1&quot;（1 ピクセル %3 ビットのタイル %2 個、%4）</translation>
    </message>
</context>
<context>
    <name>ConsoleVerify</name>
    <message>
        <source>The settings make no console tiles to verify.</source>
        <translation>この設定では検証するゲーム機のタイルが作られません。</translation>
    </message>
    <message>
        <source>Cannot read the tiles &quot;%1&quot;: %2</source>
        <translation>タイル &quot;%1&quot; を読み込めません: %2</translation>
    </message>
    <message>
        <source>The tiles &quot;%1&quot; hold %2 bytes, no whole number of %3-byte tiles.</source>
        <translation>タイル &quot;%1&quot; は %2 バイトで、%3 バイトのタイルのちょうどの数になりません。</translation>
    </message>
    <message>
        <source>The palette &quot;%1&quot; holds %2 colours, no whole number of sub-palettes of %3.</source>
        <translation>パレット &quot;%1&quot; は %2 色で、%3 色のサブパレットのちょうどの数になりません。</translation>
    </message>
    <message>
        <source>The map array holds %1 x %2 cells; the picture needs %3 x %4.</source>
        <translation>マップ配列は %1 × %2 マスですが、画像には %3 × %4 マスが必要です。</translation>
    </message>
    <message>
        <source>Mismatch: cell (%1, %2) has bits %3 set in its entry, which %4 entries written here never set.</source>
        <translation>不一致: セル (%1, %2) の要素にはビット %3 が立っていますが、ここで書き出す %4 の要素がこのビットを立てることはありません。</translation>
    </message>
    <message>
        <source>Mismatch: cell (%1, %2) takes tile %3, but the tiles &quot;%4&quot; hold %5 tiles.</source>
        <translation>不一致: セル (%1, %2) はタイル %3 を使いますが、タイル &quot;%4&quot; には %5 個のタイルしかありません。</translation>
    </message>
    <message>
        <source>Mismatch: cell (%1, %2) takes sub-palette %3, but the palette &quot;%4&quot; holds %5.</source>
        <translation>不一致: セル (%1, %2) はサブパレット %3 を使いますが、パレット &quot;%4&quot; にはサブパレットが %5 個しかありません。</translation>
    </message>
    <message>
        <source>Mismatch: cell (%1, %2) differs first at pixel (%3, %4): the picture has %5 (%6 in the hardware&apos;s colours), tile %7 shows entry %8 of sub-palette %9, %10.</source>
        <translation>不一致: セル (%1, %2) はピクセル (%3, %4) で最初に異なります。画像は %5（ハードウェアの色で %6）ですが、タイル %7 はサブパレット %9 のエントリ %8、%10 を表示します。</translation>
    </message>
    <message>
        <source>Verified: the tiles, the palette and the map array rebuild all %1 x %2 pixels of the picture in the hardware&apos;s colours (%3 x %4 cells).</source>
        <translation>検証済み: タイル・パレット・マップ配列で画像の %1 × %2 ピクセル (%3 × %4 セル) をすべてハードウェアの色で組み立て直せます。</translation>
    </message>
</context>
<context>
    <name>ConversionRun</name>
    <message>
        <source>Cannot convert: %1.</source>
        <translation>変換できません: %1。</translation>
    </message>
    <message>
        <source>Cannot convert: a %1 x %2 picture in chips of %3 x %4 pixels makes more grid cells than the map array can count.</source>
        <translation>変換できません: %1 × %2 の画像を %3 × %4 ピクセルのチップに分けると、マップ配列で数えきれないほどのセルになります。</translation>
    </message>
    <message>
        <source>Cannot convert keeping the chip sheet: the sheet is %1 x %2 pixels, but the chip settings make a sheet of %3 x %4; load the sheet again or convert without it.</source>
        <translation>マップチップを引き継いで変換できません: シートは %1 × %2 ピクセルですが、チップの設定では %3 × %4 のシートになります。シートを読み込み直すか、引き継がずに変換してください。</translation>
    </message>
    <message>
        <source>Cannot convert: there is not enough memory for a chip sheet of %1 x %2 pixels.</source>
        <translation>変換できません: %1 × %2 ピクセルのマップチップに必要なメモリが足りません。</translation>
    </message>
    <message>
        <source>its chip 0 is not the blank chip, a slot filled with %1.</source>
        <translation>そのチップ 0 が空白チップ（%1 で塗った枠）ではありません。</translation>
    </message>
    <message>
        <source>Cannot convert keeping the chip sheet: %1</source>
        <translation>マップチップを引き継いで変換できません: %1</translation>
    </message>
    <message>
        <source>Cannot convert keeping the chip sheet: it holds no console tiles (it was loaded, or converted without them); convert without keeping it.</source>
        <translation>マップチップを引き継いで変換できません: シートにゲーム機のタイルがありません（読み込んだシートか、タイルなしで変換したシートです）。引き継がずに変換してください。</translation>
    </message>
    <message>
        <source>Cannot convert: %1</source>
        <translation>変換できません: %1</translation>
    </message>
</context>
<context>
    <name>HelpCommands</name>
    <message>
        <source>The help page cannot be shown: %1 is missing.</source>
        <translation>ヘルプページを表示できません。%1 がありません。</translation>
    </message>
    <message>
        <source>No program to show the help page was found (the desktop&apos;s opener, xdg-open, comes with the package xdg-utils). Open the page in a web browser:

%1</source>
        <translation>ヘルプページを開くプログラムが見つかりません（デスクトップの関連付けで開く xdg-open はパッケージ xdg-utils に入っています）。次のページを Web ブラウザーで開いてください:

%1</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>An error ended the command.</source>
        <translation>エラーのため、操作を終了しました。</translation>
    </message>
</context>
<context>
    <name>MapArrayFile</name>
    <message>
        <source>Cannot write the map array file &quot;%1&quot;: %2</source>
        <translation>マップ配列ファイル &quot;%1&quot; を書き込めません: %2</translation>
    </message>
    <message>
        <source>the map array lacks cell (%1, %2) of the current %3 x %4 grid; convert the map again.</source>
        <translation>マップ配列に現在の %3 × %4 グリッドのセル (%1, %2) がありません。マップを変換し直してください。</translation>
    </message>
    <message>
        <source>the map holds chip indices that one-byte entries cannot hold (%1 at column %2, row %3); convert the map again.</source>
        <translation>マップに 1 バイトの要素に収まらないチップ番号があります (列 %2, 行 %3 の %1)。マップを変換し直してください。</translation>
    </message>
    <message>
        <source>the map holds chip indices that two-byte entries cannot hold (%1 at column %2, row %3); use larger chips or a map with fewer distinct chips.</source>
        <translation>マップに 2 バイトの要素に収まらないチップ番号があります (列 %2, 行 %3 の %1)。大きなチップにするか、異なるチップの少ないマップにしてください。</translation>
    </message>
    <message>
        <source>the chip sheet holds %1 chips, but %2 entries hold chip numbers up to %3 only (%4 chips).</source>
        <translation>マップチップには %1 個のチップがありますが、%2 の要素に入るチップ番号は %3 まで（%4 個）です。</translation>
    </message>
    <message>
        <source>cell (%1, %2) takes its chip turned, which %3 entries cannot say; convert without turning (--flip mirror).</source>
        <translation>マス (%1, %2) はチップを回転して使いますが、%3 の要素では回転を表せません。回転なし（--flip mirror）で変換してください。</translation>
    </message>
    <message>
        <source>cell (%1, %2) holds chip %3, but %4 entries hold chip numbers up to %5 only.</source>
        <translation>マス (%1, %2) はチップ %3 ですが、%4 の要素に入るチップ番号は %5 までです。</translation>
    </message>
    <message>
        <source>Entries: %1</source>
        <translation>要素形式：%1</translation>
    </message>
    <message>
        <source>Orientations: mapAttr in the same file</source>
        <translation>属性配列：同じファイルの mapAttr</translation>
    </message>
    <message>
        <source>Orientations: &quot;%1&quot;</source>
        <translation>属性配列：&quot;%1&quot;</translation>
    </message>
    <message>
        <source>two-byte entries hold chip numbers up to 65535 only</source>
        <translation>2 バイトの要素に入るチップ番号は 65535 までです</translation>
    </message>
    <message>
        <source>%1 entries hold chip numbers up to %2 only</source>
        <translation>%1 の要素に入るチップ番号は %2 までです</translation>
    </message>
    <message>
        <source>the map was converted as console tiles, whose chip numbers need the sub-palettes in the entries; convert it again under these settings.</source>
        <translation>マップはゲーム機のタイルとして変換されており、そのチップ番号には要素のサブパレットが必要です。この設定でマップを変換し直してください。</translation>
    </message>
    <message>
        <source>the map was converted without console tiles, so its cells have no sub-palettes; convert it again under these settings.</source>
        <translation>マップはゲーム機のタイルなしで変換されたため、マスにサブパレットがありません。この設定でマップを変換し直してください。</translation>
    </message>
    <message>
        <source>Entries: %1, with sub-palettes</source>
        <translation>要素形式：%1（サブパレット付き）</translation>
    </message>
</context>
<context>
    <name>MapArrayReader</name>
    <message>
        <source>&quot;%1&quot; is a binary map array file: its grid, entry width (1 or 2 bytes) and order (0 or 1) must be given.</source>
        <translation>&quot;%1&quot; はバイナリのマップ配列ファイルです。グリッド、要素の幅 (1 か 2 バイト)、並び (0 か 1) を指定してください。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds %2 bytes; %3 x %4 entries of %5 bytes take %6.</source>
        <translation>&quot;%1&quot; は %2 バイトですが、%5 バイトの要素 %3 × %4 個では %6 バイトになります。</translation>
    </message>
    <message>
        <source>the text ends early</source>
        <translation>テキストが途中で終わっています</translation>
    </message>
    <message>
        <source>the line does not end in CR LF</source>
        <translation>行が CR LF で終わっていません</translation>
    </message>
    <message>
        <source>a lone CR inside the line</source>
        <translation>行の途中に CR だけがあります</translation>
    </message>
    <message>
        <source>&quot;%1&quot; line %2: %3.</source>
        <translation>&quot;%1&quot; の %2 行目: %3。</translation>
    </message>
    <message>
        <source>expected &quot;//MAP SIZE &quot;, the columns, the sign 0x81 0x7E and the rows</source>
        <translation>&quot;//MAP SIZE &quot;、列数、記号 0x81 0x7E、行数が必要です</translation>
    </message>
    <message>
        <source>the map has no cells</source>
        <translation>マップにセルがありません</translation>
    </message>
    <message>
        <source>expected &quot;BYTE mapData[a][b]={&quot; or &quot;WORD mapData[a][b]={&quot;</source>
        <translation>&quot;BYTE mapData[a][b]={&quot; か &quot;WORD mapData[a][b]={&quot; が必要です</translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds a %2 x %3 map; expected %4 x %5.</source>
        <translation>&quot;%1&quot; は %2 × %3 のマップですが、%4 × %5 のはずです。</translation>
    </message>
    <message>
        <source>the array&apos;s dimensions are not those of the map size in line 1</source>
        <translation>配列の大きさが 1 行目のマップサイズと合いません</translation>
    </message>
    <message>
        <source>&quot;%1&quot; declares a square map, which does not tell its order: give the order.</source>
        <translation>&quot;%1&quot; は正方形のマップなので並びが分かりません。並びを指定してください。</translation>
    </message>
    <message>
        <source>Map array order %1 is neither 0 nor 1.</source>
        <translation>マップ配列の並び %1 は 0 でも 1 でもありません。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; declares mapData[%2][%3], which is not the order %4 for a %5 x %6 map.</source>
        <translation>&quot;%1&quot; は mapData[%2][%3] と宣言していますが、%5 × %6 のマップの並び %4 ではありません。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; declares %2 entries; expected %3.</source>
        <translation>&quot;%1&quot; の要素は %2 個ですが、%3 個のはずです。</translation>
    </message>
    <message>
        <source>expected a tab and &quot;{&quot;</source>
        <translation>タブと &quot;{&quot; が必要です</translation>
    </message>
    <message>
        <source>fewer entries than the array declares</source>
        <translation>要素が宣言より少なくなっています</translation>
    </message>
    <message>
        <source>expected an entry as 0x%02X writes it</source>
        <translation>0x%02X の書式の要素が必要です</translation>
    </message>
    <message>
        <source>expected an entry as 0x%04X writes it</source>
        <translation>0x%04X の書式の要素が必要です</translation>
    </message>
    <message>
        <source>more entries than the array declares, or no &quot;}&quot;</source>
        <translation>要素が宣言より多いか、&quot;}&quot; がありません</translation>
    </message>
    <message>
        <source>expected &quot;,&quot; after &quot;}&quot;</source>
        <translation>&quot;}&quot; の後に &quot;,&quot; が必要です</translation>
    </message>
    <message>
        <source>text after the last &quot;}&quot;</source>
        <translation>最後の &quot;}&quot; の後にテキストがあります</translation>
    </message>
    <message>
        <source>expected &quot;};&quot;</source>
        <translation>&quot;};&quot; が必要です</translation>
    </message>
    <message>
        <source>text after &quot;};&quot;</source>
        <translation>&quot;};&quot; の後にテキストがあります</translation>
    </message>
    <message>
        <source>Cannot read &quot;%1&quot;: %2</source>
        <translation>&quot;%1&quot; を読み込めません: %2</translation>
    </message>
    <message>
        <source>expected &quot;BYTE mapAttr[a][b]={&quot; with mapData&apos;s dimensions</source>
        <translation>mapData と同じ大きさの &quot;BYTE mapAttr[a][b]={&quot; が必要です</translation>
    </message>
    <message>
        <source>expected an orientation from 0x00 to 0x07</source>
        <translation>0x00 から 0x07 までの向きが必要です</translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds %2 bytes; %3 x %4 orientations take %5.</source>
        <translation>&quot;%1&quot; は %2 バイトですが、%3 × %4 個の向きでは %5 バイトになります。</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: cell (%2, %3) has the orientation %4; only bits 0 to 2 (H, V, D) are defined.</source>
        <translation>&quot;%1&quot;: マス (%2, %3) の向きが %4 です。使えるのはビット 0 から 2（H、V、D）だけです。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; declares BYTE entries; %2 entries are WORD.</source>
        <translation>&quot;%1&quot; は BYTE の要素を宣言していますが、%2 の要素は WORD です。</translation>
    </message>
    <message>
        <source>the map size declares more entries than the file holds</source>
        <translation>マップサイズがファイルに収まる数より多くの要素を宣言しています</translation>
    </message>
    <message>
        <source>expected &quot;BYTE metaAttr[n][h][w]={&quot;</source>
        <translation>&quot;BYTE metaAttr[n][h][w]={&quot; があるはずです</translation>
    </message>
    <message>
        <source>expected &quot;BYTE metaTiles[n][h][w]={&quot; or &quot;WORD metaTiles[n][h][w]={&quot;</source>
        <translation>&quot;BYTE metaTiles[n][h][w]={&quot; か &quot;WORD metaTiles[n][h][w]={&quot; があるはずです</translation>
    </message>
    <message>
        <source>&quot;%1&quot; declares blocks of %2 x %3 cells; expected %4 x %5.</source>
        <translation>&quot;%1&quot; のブロックは %2 × %3 マスですが、%4 × %5 のはずです。</translation>
    </message>
    <message>
        <source>metaAttr does not hold as many blocks as metaTiles</source>
        <translation>metaAttr のブロック数が metaTiles と違います</translation>
    </message>
    <message>
        <source>&quot;%1&quot; declares %2 block cells; expected %3.</source>
        <translation>&quot;%1&quot; のブロックのマスは %2 ですが、%3 のはずです。</translation>
    </message>
    <message>
        <source>metaTiles declares more entries than the file holds</source>
        <translation>metaTiles がファイルに収まる数より多くの要素を宣言しています</translation>
    </message>
    <message>
        <source>expected &quot;{&quot; before a row of a block</source>
        <translation>ブロックの行の前に &quot;{&quot; があるはずです</translation>
    </message>
    <message>
        <source>more rows than the array declares, or no &quot;}&quot;</source>
        <translation>配列の宣言より行が多いか、&quot;}&quot; がありません</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a binary block table: the width of its entries (1 or 2 bytes) must be given.</source>
        <translation>&quot;%1&quot; はバイナリのブロック表です。要素の大きさ (1 か 2 バイト) を指定する必要があります。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds %2 bytes, which is no whole number of blocks of %3 x %4 entries of %5 bytes (%6 bytes a block).</source>
        <translation>&quot;%1&quot; は %2 バイトで、%5 バイトの要素 %3 × %4 個のブロック (1 ブロック %6 バイト) の整数倍ではありません。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds %2 bytes; the orientations of %3 blocks of %4 x %5 cells take %6.</source>
        <translation>&quot;%1&quot; は %2 バイトですが、%4 × %5 マスのブロック %3 個の向きは %6 バイトです。</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: cell %2 of block %3 has the orientation %4; only bits 0 to 2 (H, V, D) are defined.</source>
        <translation>&quot;%1&quot;: ブロック %3 のマス %2 の向きが %4 です。使えるのはビット 0 から 2 (H, V, D) だけです。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; declares BYTE block cells; %2 entries are WORD.</source>
        <translation>&quot;%1&quot; のブロックのマスは BYTE ですが、%2 の要素は WORD です。</translation>
    </message>
</context>
<context>
    <name>MapPicture</name>
    <message>
        <source>it is a folder, not a picture file.</source>
        <translation>画像ファイルではなくフォルダーです。</translation>
    </message>
    <message>
        <source>it is a FIFO (named pipe), not a picture file.</source>
        <translation>画像ファイルではなく FIFO (名前付きパイプ) です。</translation>
    </message>
    <message>
        <source>it is a socket, not a picture file.</source>
        <translation>画像ファイルではなくソケットです。</translation>
    </message>
    <message>
        <source>it is a device, not a picture file.</source>
        <translation>画像ファイルではなくデバイスです。</translation>
    </message>
    <message>
        <source>it is not a regular file.</source>
        <translation>通常のファイルではありません。</translation>
    </message>
    <message>
        <source>the picture is %1 x %2 pixels; Tessellor reads pictures of up to %3 pixels (such as 16384 x 32768).</source>
        <translation>画像は %1 × %2 ピクセルです。Tessellor が読み込める画像は %3 ピクセル (16384 × 32768 など) までです。</translation>
    </message>
    <message>
        <source>the picture is %1 x %2 pixels and needs about %3 MiB of memory to read, but only %4 MiB is available.</source>
        <translation>画像は %1 × %2 ピクセルで、読み込みに約 %3 MiB のメモリが必要ですが、使えるのは %4 MiB だけです。</translation>
    </message>
    <message>
        <source>Cannot read the map picture &quot;%1&quot;: %2</source>
        <translation>マップ画像 &quot;%1&quot; を読み込めません: %2</translation>
    </message>
    <message>
        <source>it is not a readable %1 picture (%2).</source>
        <translation>読み込める %1 画像ではありません (%2)。</translation>
    </message>
    <message>
        <source>there is not enough memory for a picture of %1 x %2 pixels.</source>
        <translation>%1 × %2 ピクセルの画像に必要なメモリが足りません。</translation>
    </message>
    <message>
        <source>it is damaged (%1).</source>
        <translation>画像が壊れています (%1)。</translation>
    </message>
    <message>
        <source>there is not enough memory for a picture of this size.</source>
        <translation>この大きさの画像に必要なメモリが足りません。</translation>
    </message>
    <message>
        <source>the file is empty: it holds no %1 picture.</source>
        <translation>ファイルが空です。%1 画像が入っていません。</translation>
    </message>
    <message>
        <source>it is a %1 file, not the %2 picture its name says.</source>
        <translation>名前が示す %2 画像ではなく、%1 ファイルです。</translation>
    </message>
    <message>
        <source>the file has %1 MiB, more than the %2 MiB of memory available to read it.</source>
        <translation>ファイルは %1 MiB あり、読み込みに使えるメモリ %2 MiB を超えています。</translation>
    </message>
    <message>
        <source>there is not enough memory to read the file.</source>
        <translation>ファイルを読み込むためのメモリが足りません。</translation>
    </message>
    <message>
        <source>the load was cancelled.</source>
        <translation>読み込みは中止されました。</translation>
    </message>
    <message>
        <source>the file changed while it was being read; try again once it is saved.</source>
        <translation>読み込み中にファイルが変更されました。保存が終わってからもう一度試してください。</translation>
    </message>
</context>
<context>
    <name>MapRebuild</name>
    <message>
        <source>chip %1 lies off the %2 x %3 chip sheet</source>
        <translation>チップ %1 は %2 × %3 のマップチップの外にあります</translation>
    </message>
    <message>
        <source>chip %1 gives %2</source>
        <translation>チップ %1 では %2 になります</translation>
    </message>
    <message>
        <source>Mismatch: cell (%1, %2) differs first at pixel (%3, %4): the picture has %5, %6.</source>
        <translation>不一致: セル (%1, %2) はピクセル (%3, %4) で最初に異なります。画像は %5 ですが、%6。</translation>
    </message>
    <message>
        <source>Chips of %1 x %2 pixels, %3 to a sheet row, cannot be placed.</source>
        <translation>%1 × %2 ピクセルのチップを 1 行に %3 個では並べられません。</translation>
    </message>
    <message>
        <source>The map array holds %1 x %2 cells; a picture of %3 x %4 pixels in chips of %5 x %6 needs %7 x %8.</source>
        <translation>マップ配列は %1 × %2 セルですが、%3 × %4 ピクセルの画像を %5 × %6 のチップに分けると %7 × %8 セルになります。</translation>
    </message>
    <message>
        <source>Verified: the chip sheet and the map array rebuild all %1 x %2 pixels of the picture (%3 x %4 cells).</source>
        <translation>検証済み: マップチップとマップ配列で画像の %1 × %2 ピクセル (%3 × %4 セル) をすべて組み立て直せます。</translation>
    </message>
    <message>
        <source>Mismatch: cell (%1, %2) has bits %3 set in its entry, which %4 entries written here never set.</source>
        <translation>不一致: セル (%1, %2) の要素にはビット %3 が立っていますが、ここで書き出す %4 の要素がこのビットを立てることはありません。</translation>
    </message>
    <message>
        <source>Mismatch: cell (%1, %2) holds chip %3, but the chip sheet was written with %4 chips.</source>
        <translation>不一致: セル (%1, %2) はチップ %3 ですが、マップチップは %4 個のチップで書き出されています。</translation>
    </message>
    <message>
        <source>The map array holds %1 x %2 blocks of %3 x %4 cells; a grid of %5 x %6 cells needs %7 x %8.</source>
        <translation>マップ配列は %3 × %4 マスのブロック %1 × %2 個ですが、%5 × %6 マスには %7 × %8 個が必要です。</translation>
    </message>
    <message>
        <source>Mismatch: block %1, %2 (column, row) of the map has bits %3 set in its entry, which %4 entries written here never set.</source>
        <translation>不一致: マップのブロック %1, %2 (列, 行) の要素にはビット %3 が立っていますが、ここで書き出す %4 の要素がこのビットを立てることはありません。</translation>
    </message>
    <message>
        <source>Mismatch: block %1, %2 (column, row) of the map is block %3, but the block table holds %4 blocks.</source>
        <translation>不一致: マップのブロック %1, %2 (列, 行) はブロック %3 ですが、ブロック表のブロックは %4 個です。</translation>
    </message>
</context>
<context>
    <name>MapVerify</name>
    <message>
        <source>A JPEG chip sheet cannot be verified: JPEG compression changes the colours of the chips, so they cannot rebuild the picture exactly. Write the sheet as PNG or BMP to verify it.</source>
        <translation>JPEG のマップチップは検証できません。JPEG の圧縮でチップの色が変わるため、画像を正確に組み立て直せません。検証するにはシートを PNG か BMP で書き出してください。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not named as a picture (.bmp, .png).</source>
        <translation>&quot;%1&quot; の名前が画像ファイル (.bmp, .png) になっていません。</translation>
    </message>
    <message>
        <source>The chip sheet &quot;%1&quot; is %2 pixels wide; %3 chips of %4 pixels to a row make %5.</source>
        <translation>マップチップ &quot;%1&quot; の幅は %2 ピクセルですが、%4 ピクセルのチップが横に %3 個では %5 ピクセルになります。</translation>
    </message>
    <message>
        <source>Cannot read the chip sheet &quot;%1&quot;: %2</source>
        <translation>マップチップ &quot;%1&quot; を読み込めません: %2</translation>
    </message>
    <message>
        <source>The chip sheet &quot;%1&quot; is %2 pixels wide; %3 chips of %4 pixels to a row, %5 pixels from the edges and %6 apart, make %7.</source>
        <translation>マップチップ &quot;%1&quot; の幅は %2 ピクセルですが、%4 ピクセルのチップを横に %3 個、端から %5 ピクセル、%6 ピクセル間隔で並べると %7 ピクセルになります。</translation>
    </message>
    <message>
        <source>Verified: the chip sheet, the map of %1 x %2 blocks and the block table of %3 blocks rebuild all %4 x %5 pixels of the picture.</source>
        <translation>検証済み: マップチップ、%1 × %2 ブロックのマップ、%3 個のブロックのブロック表で画像の %4 × %5 ピクセルをすべて組み立て直せます。</translation>
    </message>
</context>
<context>
    <name>MetaTiles</name>
    <message>
        <source>the grid of %1 x %2 chips is not a whole number of blocks of %3 x %4 chips.</source>
        <translation>%1 × %2 チップのマス目は %3 × %4 チップのブロックで割り切れません。</translation>
    </message>
</context>
<context>
    <name>OutputBatch</name>
    <message>
        <source>Cannot write &quot;%1&quot;: %2</source>
        <translation>&quot;%1&quot; を書き込めません: %2</translation>
    </message>
    <message>
        <source>Already replaced: %1.</source>
        <translation>置き換え済み: %1。</translation>
    </message>
    <message>
        <source>Kept as they were: %1.</source>
        <translation>元のまま: %1。</translation>
    </message>
    <message>
        <source>the file could not be written completely.</source>
        <translation>ファイルを最後まで書き込めませんでした。</translation>
    </message>
    <message>
        <source>The files were put in place, but their folder &quot;%1&quot; could not be synced to disk: %2 Replaced: %3.</source>
        <translation>ファイルは置き換えましたが、フォルダー &quot;%1&quot; をディスクに同期できませんでした: %2 置き換えたファイル: %3。</translation>
    </message>
</context>
<context>
    <name>OutputForms</name>
    <message>
        <source>chip sheet</source>
        <translation>マップチップ</translation>
    </message>
    <message>
        <source>orientations</source>
        <translation>属性配列</translation>
    </message>
    <message>
        <source>map array</source>
        <translation>マップ配列</translation>
    </message>
    <message>
        <source>tileset</source>
        <translation>タイルセット</translation>
    </message>
    <message>
        <source>Tiled map</source>
        <translation>Tiled マップ</translation>
    </message>
    <message>
        <source>palette</source>
        <translation>パレット</translation>
    </message>
    <message>
        <source>tiles</source>
        <translation>タイル</translation>
    </message>
    <message>
        <source>block table</source>
        <translation>ブロック表</translation>
    </message>
    <message>
        <source>block orientations</source>
        <translation>ブロックの属性配列</translation>
    </message>
</context>
<context>
    <name>OutputTargets</name>
    <message>
        <source>a folder</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>a FIFO (named pipe)</source>
        <translation>FIFO (名前付きパイプ)</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>ソケット</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>デバイス</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>通常のファイル以外</translation>
    </message>
    <message>
        <source>Cannot write %1: it is %2; only regular files are replaced.</source>
        <translation>%1 には書き込めません: %2 です。置き換えるのは通常のファイルだけです。</translation>
    </message>
    <message>
        <source>Cannot write %1: %2.</source>
        <translation>%1 には書き込めません: %2。</translation>
    </message>
    <message>
        <source>Cannot write %1: it is the chip sheet this command starts from (%2); write the new sheet under another name.</source>
        <translation>%1 には書き込めません: このコマンドが元にするマップチップ (%2) です。新しいシートは別の名前で書き出してください。</translation>
    </message>
    <message>
        <source>Cannot write %1: it is the map picture being converted (%2).</source>
        <translation>%1 には書き込めません: 変換中のマップ画像 (%2) です。</translation>
    </message>
    <message>
        <source>Cannot write %1 and %2: they are the same file, and each output needs a file of its own.</source>
        <translation>%1 と %2 には書き込めません: 同じファイルです。出力にはそれぞれ別のファイルが必要です。</translation>
    </message>
    <message>
        <source>Cannot write %1: its name is not valid UTF-8; choose a name in UTF-8 for the files written.</source>
        <translation>%1 に書き出せません: 名前が正しい UTF-8 ではありません。書き出すファイルには UTF-8 の名前を付けてください。</translation>
    </message>
    <message>
        <source>Cannot write %1 both as %2 and as %3: each output needs a file of its own.</source>
        <translation>%1 に %2 と %3 の両方を書き込むことはできません。出力にはそれぞれ別のファイルが必要です。</translation>
    </message>
    <message>
        <source>Cannot write %1 as %2 and %3 as %4: they are the same file, and each output needs a file of its own.</source>
        <translation>%1 に %2 を、%3 に %4 を書き込むことはできません: 同じファイルです。出力にはそれぞれ別のファイルが必要です。</translation>
    </message>
    <message>
        <source>Cannot write %1: it is the block table this command starts from (%2); write the new table under another name.</source>
        <translation>%1 には書き込めません: このコマンドが元にするブロック表 (%2) です。新しい表は別の名前で書き出してください。</translation>
    </message>
</context>
<context>
    <name>PictureFile</name>
    <message>
        <source>the file has %1 bytes, far too few for the %2 x %3 pixels its %4 header claims.</source>
        <translation>ファイルは %1 バイトしかなく、%4 ヘッダーが示す %2 × %3 ピクセルには少なすぎます。</translation>
    </message>
    <message>
        <source>its pixel data cannot be read.</source>
        <translation>画素データを読み込めません。</translation>
    </message>
    <message>
        <source>its compressed pixel data ends before the picture does.</source>
        <translation>圧縮された画素データが画像の途中で終わっています。</translation>
    </message>
    <message>
        <source>the file is too short for a BMP picture.</source>
        <translation>BMP 画像としてはファイルが短すぎます。</translation>
    </message>
    <message>
        <source>its BMP header is damaged.</source>
        <translation>BMP ヘッダーが壊れています。</translation>
    </message>
    <message>
        <source>its BMP header gives no picture size.</source>
        <translation>BMP ヘッダーに画像の大きさがありません。</translation>
    </message>
    <message>
        <source>its BMP header points to pixel data outside the file.</source>
        <translation>BMP ヘッダーがファイルの外の画素データを指しています。</translation>
    </message>
    <message>
        <source>its pixel data is cut short.</source>
        <translation>画素データが途中で切れています。</translation>
    </message>
    <message>
        <source>it uses a BMP compression that Tessellor does not read.</source>
        <translation>Tessellor が読めない BMP の圧縮形式です。</translation>
    </message>
    <message>
        <source>its JPEG frame header is damaged.</source>
        <translation>JPEG のフレームヘッダーが壊れています。</translation>
    </message>
    <message>
        <source>its compressed pixel data runs past the end of a row.</source>
        <translation>圧縮された画素データが行の終わりを越えています。</translation>
    </message>
    <message>
        <source>its BMP colour masks are damaged.</source>
        <translation>BMP の色マスクが壊れています。</translation>
    </message>
    <message>
        <source>a pixel names colour %1, but its colour table holds %2 colours.</source>
        <translation>画素が色 %1 を指していますが、カラーテーブルには %2 色しかありません。</translation>
    </message>
    <message>
        <source>it uses %1 bits a pixel, which is no BMP pixel size.</source>
        <translation>1 画素 %1 ビットは BMP の画素の大きさではありません。</translation>
    </message>
</context>
<context>
    <name>PicturePreviewPanel</name>
    <message>
        <source>No preview</source>
        <translation>プレビューなし</translation>
    </message>
    <message>
        <source>%1 x %2 pixels</source>
        <translation>%1 × %2 ピクセル</translation>
    </message>
    <message>
        <source>%1 x %2 grid cells</source>
        <translation>%1 × %2 マス</translation>
    </message>
    <message>
        <source>No preview: %1</source>
        <translation>プレビューなし: %1</translation>
    </message>
    <message>
        <source>the file is damaged or not a picture of the format its extension names</source>
        <translation>ファイルが壊れているか、拡張子の形式の画像ではありません</translation>
    </message>
    <message>
        <source>not a .bmp, .jpg, .jpeg or .png file</source>
        <translation>.bmp、.jpg、.jpeg、.png のファイルではありません</translation>
    </message>
    <message>
        <source>too large to preview</source>
        <translation>大きすぎてプレビューできません</translation>
    </message>
    <message>
        <source>Decoding the picture...</source>
        <translation>画像をデコードしています...</translation>
    </message>
</context>
<context>
    <name>PreviewNavigator</name>
    <message>
        <source>as stored</source>
        <translation>そのまま</translation>
    </message>
    <message>
        <source>mirrored left to right</source>
        <translation>左右反転</translation>
    </message>
    <message>
        <source>mirrored top to bottom</source>
        <translation>上下反転</translation>
    </message>
    <message>
        <source>turned 180 degrees</source>
        <translation>180 度回転</translation>
    </message>
    <message>
        <source>mirrored along the diagonal</source>
        <translation>対角線で反転</translation>
    </message>
    <message>
        <source>turned 90 degrees clockwise</source>
        <translation>右に 90 度回転</translation>
    </message>
    <message>
        <source>turned 90 degrees anticlockwise</source>
        <translation>左に 90 度回転</translation>
    </message>
    <message>
        <source>mirrored along the other diagonal</source>
        <translation>逆の対角線で反転</translation>
    </message>
    <message>
        <source>Cell (%1, %2): chip 0, the blank chip</source>
        <translation>マス (%1, %2): チップ 0 (空白チップ)</translation>
    </message>
    <message>
        <source>Chip 0: the blank chip, used by %1 cells</source>
        <translation>チップ 0: 空白チップ、%1 マスで使用</translation>
    </message>
    <message>
        <source>Show only the used rows</source>
        <translation>使用している行だけを表示</translation>
    </message>
    <message>
        <source>Fit to the window</source>
        <translation>ウィンドウに合わせて表示</translation>
    </message>
    <message>
        <source>Cell (%1, %2): not converted</source>
        <translation>マス (%1, %2): 未変換</translation>
    </message>
    <message>
        <source>Cell (%1, %2): chip %3, %4</source>
        <translation>マス (%1, %2): チップ %3、%4</translation>
    </message>
    <message>
        <source>Cell (%1, %2): chip %3</source>
        <translation>マス (%1, %2): チップ %3</translation>
    </message>
    <message>
        <source>Chip %1: empty slot</source>
        <translation>チップ %1: 空き</translation>
    </message>
    <message>
        <source>Chip %1: used by %2 cells</source>
        <translation>チップ %1: %2 マスで使用</translation>
    </message>
    <message>
        <source>%1 (pinned)</source>
        <translation>%1 (固定)</translation>
    </message>
    <message>
        <source>Click a converted cell of the map first, to pin it.</source>
        <translation>先にマップ画像の変換済みのマスをクリックして固定してください。</translation>
    </message>
    <message>
        <source>Cell (%1, %2) uses chip %3. The other stored chips closest to it:</source>
        <translation>マス (%1, %2) はチップ %3 を使っています。マップチップのうち、これに最も近いほかのチップ:</translation>
    </message>
    <message>
        <source>There is no other chip.</source>
        <translation>ほかのチップはありません。</translation>
    </message>
    <message>
        <source>Chip %1: %2 pixels differ</source>
        <translation>チップ %1: %2 ピクセル違い</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Chips close to the pinned cell...</source>
        <translation>固定したマスに近いチップ...</translation>
    </message>
    <message>
        <source>%1; block %2, used %3 times</source>
        <translation>%1、ブロック %2 (%3 回使用)</translation>
    </message>
</context>
<context>
    <name>SaveCommands</name>
    <message>
        <source>The map chips were not saved: &quot;%1&quot; does not end in .bmp, .jpg, .jpeg or .png, the extensions that choose the picture format.</source>
        <translation>マップチップは保存されませんでした。「%1」の拡張子が、画像の形式を決める .bmp、.jpg、.jpeg、.png のどれでもありません。</translation>
    </message>
    <message>
        <source>The map array cannot be saved: it lacks cell (%1, %2) of the %3 x %4 cells of the map, because the conversion was stopped or the chip size was changed after it. Convert the map again to save it. The map chips can still be saved alone (チップデータ保存).</source>
        <translation>マップ配列を保存できません。変換を中断したか、変換のあとでチップの大きさを変えたため、マップの %3 × %4 マスのうちマス (%1, %2) がありません。保存するには、もう一度変換してください。マップチップだけなら保存できます（チップデータ保存）。</translation>
    </message>
    <message>
        <source>These files already exist in %1 and will be replaced:

%2

Replace them?</source>
        <translation>%1 に次のファイルがすでにあり、保存すると置き換えられます:

%2

置き換えますか？</translation>
    </message>
    <message>
        <source>The map array was not saved: &quot;%1&quot; ends in %2, the extension of a picture. Name the map array file with .bin for the binary form, or with .c or .cpp for C source.</source>
        <translation>マップ配列は保存されませんでした。「%1」の拡張子 %2 は画像の拡張子です。マップ配列のファイル名は、バイナリなら .bin、C ソースなら .c か .cpp で終えてください。</translation>
    </message>
    <message>
        <source>The data was not saved: &quot;%1&quot; ends in %2, which names neither a picture nor a map array. Name it with .bmp, .jpg, .jpeg or .png (the map array is written beside it), with .bin, .c or .cpp (the map chips are written beside it), or without an extension (a binary map array).</source>
        <translation>データは保存されませんでした。「%1」の拡張子 %2 は、画像のものでもマップ配列のものでもありません。.bmp、.jpg、.jpeg、.png（マップ配列を横に書き出します）、.bin、.c、.cpp（マップチップを横に書き出します）のどれかで終えるか、拡張子なし（バイナリのマップ配列）にしてください。</translation>
    </message>
</context>
<context>
    <name>TBlockSizeGroup</name>
    <message>
        <source>Blocks (metatiles)</source>
        <translation>ブロック（メタタイル）</translation>
    </message>
    <message>
        <source>Group chips into blocks of</source>
        <translation>チップをブロックにまとめる:</translation>
    </message>
    <message>
        <source>Block width in chips</source>
        <translation>ブロックの幅 (チップ数)</translation>
    </message>
    <message>
        <source>Block height in chips</source>
        <translation>ブロックの高さ (チップ数)</translation>
    </message>
    <message>
        <source>chips</source>
        <translation>チップ</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: %2.</source>
        <translation>「%1」: %2。</translation>
    </message>
</context>
<context>
    <name>TConsoleGroup</name>
    <message>
        <source>Console tiles and palettes</source>
        <translation>ゲーム機のタイルとパレット</translation>
    </message>
    <message>
        <source>Console</source>
        <translation>ゲーム機</translation>
    </message>
    <message>
        <source>Bits a pixel</source>
        <translation>1 ピクセルのビット数</translation>
    </message>
    <message>
        <source>Sub-palettes</source>
        <translation>サブパレット数</translation>
    </message>
    <message>
        <source>Colour 0</source>
        <translation>色 0</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Usual</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>All the hardware has</source>
        <translation>ハードウェアの全数</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: %2</source>
        <translation>&quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a colour. Type six hexadecimal digits, two each for red, green and blue, such as 20A040.</source>
        <translation>&quot;%1&quot; は色ではありません。20A040 のように、赤・緑・青を 2 桁ずつ、16 進数 6 桁で入力してください。</translation>
    </message>
</context>
<context>
    <name>TEngineLayoutGroup</name>
    <message>
        <source>For engines</source>
        <translation>エンジン向け</translation>
    </message>
    <message>
        <source>Margin</source>
        <translation>余白</translation>
    </message>
    <message>
        <source>Pixels of border around the chips of the written sheet</source>
        <translation>書き出すマップチップで、チップの周りに付ける余白のピクセル数</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>間隔</translation>
    </message>
    <message>
        <source>Pixels of gap between the chips of the written sheet</source>
        <translation>書き出すマップチップで、チップとチップの間隔のピクセル数</translation>
    </message>
    <message>
        <source>Extrusion</source>
        <translation>押し出し</translation>
    </message>
    <message>
        <source>Times each chip&apos;s edge pixels are repeated outward, so that engines draw no seams between chips</source>
        <translation>各チップの縁のピクセルを外側へ繰り返す回数。エンジンがチップの間に継ぎ目を描かないようにします</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: a margin of %2, spacing of %3 and extrusion of %4 pixels cannot be written with this chip size and these slots: %5. Choose smaller values.</source>
        <translation>「%1」: 余白 %2、間隔 %3、押し出し %4 ピクセルでは、このチップサイズとチップ数のマップチップを書き出せません: %5。小さい値を選んでください。</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>The blank colour %1 also occurs inside other chips (%2 of them). Only cells wholly of that colour are blank.</source>
        <translation>空白の色 %1 がほかのチップの中にも使われています（%2 個）。その色だけのマスだけが空白になります。</translation>
    </message>
    <message>
        <source>Load a chip sheet</source>
        <translation>マップチップ読込</translation>
    </message>
    <message>
        <source>Chip sheets (*.png *.bmp)</source>
        <translation>マップチップ (*.png *.bmp)</translation>
    </message>
    <message>
        <source>Chip count</source>
        <translation>チップ数</translation>
    </message>
    <message>
        <source>Chips on the sheet (the slots up to the last one that is not all silver):</source>
        <translation>シートのチップ数 (すべて銀色ではない最後の枠まで):</translation>
    </message>
    <message>
        <source>Stop loading</source>
        <translation>読込中止</translation>
    </message>
    <message>
        <source>Not converted</source>
        <translation>未変換</translation>
    </message>
    <message>
        <source>The map picture could not be loaded.</source>
        <translation>マップ画像を読み込めませんでした。</translation>
    </message>
    <message>
        <source>The map chips could not be loaded.</source>
        <translation>マップチップを読み込めませんでした。</translation>
    </message>
    <message>
        <source>kept</source>
        <translation>引き継ぎ</translation>
    </message>
    <message>
        <source>Map chips: %1 (%2)</source>
        <translation>マップチップ: %1（%2）</translation>
    </message>
    <message>
        <source>The map chips &quot;%1&quot; hold %2 chips. Convert keeping them, or start new map chips?</source>
        <translation>マップチップ「%1」には %2 個のチップがあります。このマップチップを引き継いで変換しますか？ それとも新しいマップチップで変換しますか？</translation>
    </message>
    <message>
        <source>Keep them</source>
        <translation>引き継ぐ</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新しく作る</translation>
    </message>
    <message>
        <source>The window cannot close while a conversion runs. Stop the conversion and quit?</source>
        <translation>変換中は終了できません。変換を中止して終了しますか？</translation>
    </message>
    <message>
        <source>The converted map chips or map array have not been saved. Quit without saving them?</source>
        <translation>変換したマップチップまたはマップ配列が保存されていません。保存せずに終了しますか？</translation>
    </message>
    <message>
        <source>The map array has not been saved. Loading another picture discards it. Load without saving it?</source>
        <translation>マップ配列が保存されていません。別の画像を読み込むと破棄されます。保存せずに読み込みますか？</translation>
    </message>
    <message>
        <source>The converted map chips or map array have not been saved. Loading map chips discards them. Load without saving them?</source>
        <translation>変換したマップチップかマップ配列が保存されていません。マップチップを読み込むと破棄されます。保存せずに読み込みますか？</translation>
    </message>
    <message>
        <source>This map is a JPEG picture: its %2 cells took %1 chips, and many of them only look alike. JPEG changes colours slightly as it compresses, so cells that look the same differ in a few pixels and each needs its own chip. A PNG or BMP of the map gives the chips that really repeat.</source>
        <translation>このマップは JPEG 画像です。%2 マスに %1 個のチップが必要になり、その多くは似ているだけのチップです。JPEG は圧縮するときに色を少し変えるため、同じに見えるマスでも数ピクセルが違い、それぞれ別のチップが必要になります。マップを PNG か BMP にすると、本当に繰り返すチップがまとまります。</translation>
    </message>
</context>
<context>
    <name>TSettingForm</name>
    <message>
        <source>Chip matching</source>
        <translation>チップの照合</translation>
    </message>
    <message>
        <source>Treat mirrored or turned chips as the same</source>
        <translation>反転・回転したチップを同じとみなす</translation>
    </message>
    <message>
        <source>Blank chip colour</source>
        <translation>空白チップの色</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Mirrored</source>
        <translation>左右上下反転</translation>
    </message>
    <message>
        <source>Mirrored and turned</source>
        <translation>反転と回転</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: chips can be turned only when they are square, and %2 x %3 chips are not. Choose a square chip size, or chips that are only mirrored.</source>
        <translation>「%1」: チップを回転できるのは正方形のときだけで、%2 × %3 のチップは正方形ではありません。正方形のチップの大きさにするか、反転だけを選んでください。</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: &quot;%2&quot; is not a colour. Type six hexadecimal digits, two each for red, green and blue, such as 20A040.</source>
        <translation>「%1」: 「%2」は色ではありません。20A040 のように、赤・緑・青を 2 桁ずつ、16 進数 6 桁で入力してください。</translation>
    </message>
</context>
<context>
    <name>TVersionForm</name>
    <message>
        <source>MIT License</source>
        <translation>MITライセンス</translation>
    </message>
</context>
<context>
    <name>TiledExport</name>
    <message>
        <source>nothing has been converted; convert the map first.</source>
        <translation>まだ何も変換していません。先にマップを変換してください。</translation>
    </message>
    <message>
        <source>the settings cannot describe a tileset: %1.</source>
        <translation>この設定ではタイルセットを表せません: %1。</translation>
    </message>
    <message>
        <source>the chip size or the sheet size was changed after the last conversion; convert the map again.</source>
        <translation>前回の変換の後でチップサイズかシートの大きさが変わりました。マップを変換し直してください。</translation>
    </message>
    <message>
        <source>the last conversion found %1 chips, but the chip sheet holds only %2: the chips beyond a full sheet are on no picture Tiled could show; enlarge the sheet or the chips and convert the map again.</source>
        <translation>前回の変換ではチップが %1 個見つかりましたが、マップチップには %2 個しか入りません。一杯のシートからあふれたチップは Tiled で表示できる画像にありません。シートかチップを大きくしてマップを変換し直してください。</translation>
    </message>
    <message>
        <source>the last conversion found %1 chips; Tiled&apos;s tile ids end at %2.</source>
        <translation>前回の変換ではチップが %1 個見つかりましたが、Tiled のタイル ID は %2 までです。</translation>
    </message>
    <message>
        <source>cell (%1, %2) holds chip %3, but the chip sheet holds chips 0 to %4 only; convert the map again.</source>
        <translation>セル (%1, %2) はチップ %3 ですが、マップチップにはチップ 0 から %4 までしかありません。マップを変換し直してください。</translation>
    </message>
    <message>
        <source>Cannot write the Tiled map file &quot;%1&quot;: %2</source>
        <translation>Tiled マップファイル &quot;%1&quot; を書き込めません: %2</translation>
    </message>
    <message>
        <source>there is not enough memory for the picture.</source>
        <translation>画像に必要なメモリが足りません。</translation>
    </message>
    <message>
        <source>A shared Tiled tileset needs the chip sheet as PNG or BMP, not &quot;%1&quot;: Tiled would show the chips of a JPEG with their compression&apos;s changes.</source>
        <translation>共有する Tiled タイルセットには &quot;%1&quot; ではなく PNG か BMP のマップチップが必要です。JPEG では Tiled が圧縮で変わったチップを表示してしまいます。</translation>
    </message>
    <message>
        <source>the name must end in .tmx (or .tmj for a Tiled JSON map).</source>
        <translation>名前は .tmx（Tiled JSON マップなら .tmj）で終わる必要があります。</translation>
    </message>
    <message>
        <source>the name must end in .tmj.</source>
        <translation>名前は .tmj で終わる必要があります。</translation>
    </message>
    <message>
        <source>the chips were converted as console tiles, which the chip sheet shows in the colours of their first use only; convert the map without console tiles for a Tiled map.</source>
        <translation>チップはゲーム機のタイルとして変換されており、マップチップには最初に使われたときの色でしか表示されません。Tiled マップにはゲーム機のタイルなしでマップを変換してください。</translation>
    </message>
</context>
</TS>
