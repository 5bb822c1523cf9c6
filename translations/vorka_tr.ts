<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr" sourcelanguage="tr">
<context>
    <name>vorka::BroadcastCommands</name>
    <message>
        <source>Overlay ile kayit...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Masaustu kaydi...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Once RTMP yayin URL gir.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Secilen platform icin yayin anahtari gir.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kayit hatasi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Canli yayin baslatilamadi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Canli yayin basladi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kayit durduruldu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Canli yayin durduruldu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Canli yayin sona erdi</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorka::Filters</name>
    <message>
        <source>Orijinal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Canli</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Soguk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sicak</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sepya</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Monokrom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vintage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Noir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Neon</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorka::HostShellState</name>
    <message>
        <source>Canli</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Telefon eslesti, baglanti kuruluyor...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Baslatiliyor...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hata</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sunucu bos bir eslesme kodu gonderdi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hazir. Kodu telefona gir.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sunucuya baglaniyor...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sunucunun sertifikasi dogrulanamadi. 3 sn sonra tekrar denenecek...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sunucuya ulasilamadi. 3 sn sonra tekrar denenecek...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Baglanti koptu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sinyal hatasi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Baglanti kesildi. Yeniden baglaniyor...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Telefona baglanilamadi. Telefon ile bilgisayar ayni Wi-Fi aginda mi? Bilgisayarin guvenlik duvari baglantiya izin veriyor mu?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Telefon ayrildi. Bekleniyor...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Oturum kapatildi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offer isleme hatasi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ICE isleme hatasi</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorka::HotkeyTexts</name>
    <message>
        <source>Kaydi baslat / durdur</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Canli yayini baslat / durdur</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overlay moduna gir / cik</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kaydi durdur</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kaydi baslat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Canli yayini durdur</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Canli yayina basla</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Studyoya don</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overlay modunu ac</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 kisayolu baska bir programda kayitli; Kisayollar&apos;dan degistir. Digerleri calisiyor.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 kisayollari baska bir programda kayitli; Kisayollar&apos;dan degistir.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bu oturumda genel kisayollar kullanilamiyor.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Baska bir programda</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl, Alt veya Win ile birlikte bas (F tuslari tek basina olur).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bu tus zaten kullaniliyor: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bu tus kisayol olamaz.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorka::StreamPlatform</name>
    <message>
        <source>Ozel RTMP</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorka::TrayTexts</name>
    <message>
        <source>Kayit </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Canli yayin </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Telefon canli</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Beklemede</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VORKA&apos;yi goster</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
