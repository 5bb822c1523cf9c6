<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="tr">
<context>
    <name>vorka::DesktopOnboarding</name>
    <message>
        <source>Hizli baslangic</source>
        <translation>Schnellstart</translation>
    </message>
</context>
</TS>
