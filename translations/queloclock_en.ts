<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>quelo::ClockImagePreview</name>
    <message>
        <source>時計のｲﾒｰｼﾞ</source>
        <translation>Clock Preview</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>quelo::ClockMenu</name>
    <message>
        <source>設定変更(&amp;M)...</source>
        <translation>&amp;Settings...</translation>
    </message>
    <message>
        <source>常に手前に表示(&amp;N)</source>
        <translation>Always on &amp;Top</translation>
    </message>
    <message>
        <source>Version情報(&amp;V)</source>
        <translation>&amp;Version Info</translation>
    </message>
    <message>
        <source>終了(&amp;E)</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>静かにする時(&amp;Q)...</source>
        <translation>Q&amp;uiet Times...</translation>
    </message>
</context>
<context>
    <name>quelo::QuietDialog</name>
    <message>
        <source>静かにする時</source>
        <translation>Quiet Times</translation>
    </message>
    <message>
        <source>毎正時の時報とショーを控える時:</source>
        <translation>Keep the full hour&apos;s chime and show back:</translation>
    </message>
    <message>
        <source>画面がロックされている時は時報を鳴らさない(&amp;L)</source>
        <translation>No chime while the screen is &amp;locked</translation>
    </message>
    <message>
        <source>全画面のウィンドウが手前にある時はショーを開かない(&amp;F)</source>
        <translation>No show while a &amp;full-screen window is in front</translation>
    </message>
    <message>
        <source>デスクトップの通知を止めている時は鳴らさない(&amp;D)</source>
        <translation>Silent while the desktop&apos;s &amp;do-not-disturb is on</translation>
    </message>
    <message>
        <source>静かな時間帯(&amp;Q)</source>
        <translation>&amp;Quiet hours from</translation>
    </message>
    <message>
        <source>時から</source>
        <translation>:00 to</translation>
    </message>
    <message>
        <source>時まで</source>
        <translation>:00</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>quelo::SettingsDialog</name>
    <message>
        <source>Quelo時計の設定</source>
        <translation>Quelo Clock Settings</translation>
    </message>
    <message>
        <source>色の指定と文字の表示</source>
        <translation>Colours and numbers</translation>
    </message>
    <message>
        <source>文字盤の色</source>
        <translation>Dial</translation>
    </message>
    <message>
        <source>時針の色</source>
        <translation>Hour ball</translation>
    </message>
    <message>
        <source>分針の色</source>
        <translation>Minute ball</translation>
    </message>
    <message>
        <source>秒針の色</source>
        <translation>Second ball</translation>
    </message>
    <message>
        <source>文字の色</source>
        <translation>Numbers</translation>
    </message>
    <message>
        <source>文字の表示</source>
        <translation>Numbered</translation>
    </message>
    <message>
        <source>時報演出時の背景色</source>
        <translation>Background of the show</translation>
    </message>
    <message>
        <source>時計の大きさ（中心～半径）</source>
        <translation>Clock size (radius)</translation>
    </message>
    <message>
        <source>小</source>
        <translation>S</translation>
    </message>
    <message>
        <source>大</source>
        <translation>L</translation>
    </message>
    <message>
        <source>演出の長さ（ｸﾘｯｸで中止）</source>
        <translation>Show length (click stops it)</translation>
    </message>
    <message>
        <source>短</source>
        <translation>S</translation>
    </message>
    <message>
        <source>長</source>
        <translation>L</translation>
    </message>
    <message>
        <source>球の大きさ</source>
        <translation>Ball size</translation>
    </message>
    <message>
        <source>ｶｯﾄの指定</source>
        <translation>Leave out</translation>
    </message>
    <message>
        <source>時報の演出</source>
        <translation>Hour show</translation>
    </message>
    <message>
        <source>分毎の回転（分針）</source>
        <translation>Spin each minute</translation>
    </message>
    <message>
        <source>時毎の回転（時針）</source>
        <translation>Spin each hour</translation>
    </message>
    <message>
        <source>秒針の表示</source>
        <translation>Seconds</translation>
    </message>
    <message>
        <source>時報の音 (wavﾌｧｲﾙ)&#x3000;『■』は設定済み</source>
        <translation>Hour chimes (wav files)   ■ = set</translation>
    </message>
    <message>
        <source>ｸﾘｱ</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>全部ｸﾘｱ</source>
        <translation>Clear all</translation>
    </message>
    <message>
        <source>時計のｲﾒｰｼﾞ</source>
        <translation>Clock preview</translation>
    </message>
    <message>
        <source>設 定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>quelo::SystemWavFileChooser</name>
    <message>
        <source>ﾌｧｲﾙを選択</source>
        <translation>Choose a File</translation>
    </message>
    <message>
        <source>wav ﾌｧｲﾙ (*.wav)</source>
        <translation>WAV files (*.wav)</translation>
    </message>
    <message>
        <source>音声ﾌｧｲﾙ (*.wav *.oga *.ogg *.flac *.mp3 *.opus)</source>
        <translation>Sound files (*.wav *.oga *.ogg *.flac *.mp3 *.opus)</translation>
    </message>
    <message>
        <source>すべてのﾌｧｲﾙ (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙではありません</source>
        <translation>not a file</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙを読み込めません</source>
        <translation>the file cannot be read</translation>
    </message>
    <message>
        <source>音声ﾌｧｲﾙではないか、再生できない形式です</source>
        <translation>not a sound file, or in a format that does not play</translation>
    </message>
    <message>
        <source>音が入っていません</source>
        <translation>it holds no sound</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙが途中で切れているか、壊れています</source>
        <translation>the file is cut short or damaged</translation>
    </message>
    <message>
        <source>音を再生できません</source>
        <translation>the sound cannot be played</translation>
    </message>
    <message>
        <source>このﾌｧｲﾙはﾊﾟｽが長すぎるため設定できません（255ﾊﾞｲﾄまで）。
%1</source>
        <translation>This file cannot be set: its path is too long (255 bytes at most).
%1</translation>
    </message>
    <message>
        <source>このﾌｧｲﾙは再生できないため設定できません（%1）。
%2</source>
        <translation>This file cannot be set: it does not play (%1).
%2</translation>
    </message>
</context>
</TS>
