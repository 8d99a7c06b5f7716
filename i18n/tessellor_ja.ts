<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>AppSettings</name>
    <message>
        <source>chip width and height must be at least 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>chip slots across and down must be at least 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the chip sheet would be wider than %1 pixels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the chip sheet would be taller than %1 pixels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the chip sheet would hold more than %1 pixels</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChipSheetExport</name>
    <message>
        <source>Cannot write the chip sheet picture &quot;%1&quot;: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>there are no chips to write; convert the map first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>there is not enough memory for a picture of %1 x %2 pixels.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConversionRun</name>
    <message>
        <source>Cannot convert: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot convert: a %1 x %2 picture in chips of %3 x %4 pixels makes more grid cells than the map array can count.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot convert: there is not enough memory for a chip sheet of %1 x %2 pixels.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MapArrayFile</name>
    <message>
        <source>Cannot write the map array file &quot;%1&quot;: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the map array has %1 rows but the map picture has %2; convert the map again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>row %1 of the map array has %2 cells but the map picture has %3 columns; convert the map again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the map holds chip indices that one-byte entries cannot hold (%1 at column %2, row %3); convert the map again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the map holds chip indices that two-byte entries cannot hold (%1 at column %2, row %3); use larger chips or a map with fewer distinct chips.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MapArrayReader</name>
    <message>
        <source>&quot;%1&quot; is a binary map array file: its grid, entry width (1 or 2 bytes) and order (0 or 1) must be given.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds %2 bytes; %3 x %4 entries of %5 bytes take %6.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the text ends early</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the line does not end in CR LF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a lone CR inside the line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; line %2: %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expected &quot;//MAP SIZE &quot;, the columns, the sign 0x81 0x7E and the rows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the map has no cells</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expected &quot;BYTE mapData[a][b]={&quot; or &quot;WORD mapData[a][b]={&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds a %2 x %3 map; expected %4 x %5.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the array&apos;s dimensions are not those of the map size in line 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; declares a square map, which does not tell its order: give the order.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Map array order %1 is neither 0 nor 1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; declares mapData[%2][%3], which is not the order %4 for a %5 x %6 map.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; declares %2 entries; expected %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expected a tab and &quot;{&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>fewer entries than the array declares</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expected an entry as 0x%02X writes it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expected an entry as 0x%04X writes it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>more entries than the array declares, or no &quot;}&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expected &quot;,&quot; after &quot;}&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>text after the last &quot;}&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expected &quot;};&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>text after &quot;};&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot read &quot;%1&quot;: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MapRebuild</name>
    <message>
        <source>chip %1 lies off the %2 x %3 chip sheet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>chip %1 gives %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mismatch: cell (%1, %2) differs first at pixel (%3, %4): the picture has %5, %6.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chips of %1 x %2 pixels, %3 to a sheet row, cannot be placed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The map array holds %1 x %2 cells; a picture of %3 x %4 pixels in chips of %5 x %6 needs %7 x %8.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verified: the chip sheet and the map array rebuild all %1 x %2 pixels of the picture (%3 x %4 cells).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MapVerify</name>
    <message>
        <source>A JPEG chip sheet cannot be verified: JPEG compression changes the colours of the chips, so they cannot rebuild the picture exactly. Write the sheet as PNG or BMP to verify it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not named as a picture (.bmp, .png).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The chip sheet &quot;%1&quot; is %2 pixels wide; %3 chips of %4 pixels to a row make %5.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PictureFile</name>
    <message>
        <source>the file has %1 bytes, far too few for the %2 x %3 pixels its %4 header claims.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PicturePreviewPanel</name>
    <message>
        <source>No preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 x %2 pixels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 x %2 chips</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Tessellor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>マップ画像データ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>マップチップ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>編集(&amp;E)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定(&amp;S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>マップ画像データを読込</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>チップデータ保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配置データ保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+Shift+S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tiledマップ保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>終了</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>データ変換開始</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>環境設定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ヘルプ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>バージョン情報</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全データ保存</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TSettingForm</name>
    <message>
        <source>環境設定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>変換設定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>横チップ数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>縦チップ数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>チップ幅</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>チップ高さ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>×</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>チップ数オーバーのチェック</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>マップチップ出力設定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最少サイズで出力する</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>デフォルトの保存フォーマット</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>マップ配列出力設定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>チップ数が256以下の時はマップデータを１バイト出力</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>バイナリ出力</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ｃソース出力</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[縦][横]形式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[横][縦]形式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TVersionForm</name>
    <message>
        <source>バージョン情報</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tessellor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orrerybox2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Version </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BuildStatus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Rights Reserved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mail to Brindlecote</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TiledExport</name>
    <message>
        <source>nothing has been converted; convert the map first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the settings cannot describe a tileset: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the chip size or the sheet size was changed after the last conversion; convert the map again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the last conversion found %1 chips, but the chip sheet holds only %2: the chips beyond a full sheet are on no picture Tiled could show; enlarge the sheet or the chips and convert the map again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the last conversion found %1 chips; Tiled&apos;s tile ids end at %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the map array lacks cell (%1, %2) of the current %3 x %4 grid; convert the map again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cell (%1, %2) holds chip %3, but the chip sheet holds chips 0 to %4 only; convert the map again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write the Tiled map file &quot;%1&quot;: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the name must end in .tmx.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>there is not enough memory for the picture.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TresultForm</name>
    <message>
        <source>出力結果</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>以下の通り、正常に出力しました</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
