<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="tr">
<context>
    <name>vorka::BroadcastCommands</name>
    <message>
        <source>Overlay ile kayit...</source>
        <translation>Recording with camera overlay...</translation>
    </message>
    <message>
        <source>Masaustu kaydi...</source>
        <translation>Recording desktop...</translation>
    </message>
    <message>
        <source>Once RTMP yayin URL gir.</source>
        <translation>Enter RTMP ingest URL first</translation>
    </message>
    <message>
        <source>Secilen platform icin yayin anahtari gir.</source>
        <translation>Enter stream key for selected platform</translation>
    </message>
    <message>
        <source>Kayit hatasi</source>
        <translation>Recorder error</translation>
    </message>
    <message>
        <source>Canli yayin baslatilamadi</source>
        <translation>Live stream failed</translation>
    </message>
    <message>
        <source>Canli yayin basladi</source>
        <translation>Live streaming started</translation>
    </message>
    <message>
        <source>Kayit durduruldu</source>
        <translation>Recording stopped</translation>
    </message>
    <message>
        <source>Canli yayin durduruldu</source>
        <translation>Live stream stopped</translation>
    </message>
    <message>
        <source>Canli yayin sona erdi</source>
        <translation>Live stream ended</translation>
    </message>
</context>
<context>
    <name>vorka::Filters</name>
    <message>
        <source>Orijinal</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Canli</source>
        <translation>Vivid</translation>
    </message>
    <message>
        <source>Soguk</source>
        <translation>Cool</translation>
    </message>
    <message>
        <source>Sicak</source>
        <translation>Warm</translation>
    </message>
    <message>
        <source>Sepya</source>
        <translation>Sepia</translation>
    </message>
    <message>
        <source>Monokrom</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>Vintage</source>
        <translation>Vintage</translation>
    </message>
    <message>
        <source>Noir</source>
        <translation>Noir</translation>
    </message>
    <message>
        <source>Neon</source>
        <translation>Neon</translation>
    </message>
</context>
<context>
    <name>vorka::HostShellState</name>
    <message>
        <source>Canli</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>Telefon eslesti, baglanti kuruluyor...</source>
        <translation>Phone paired, negotiating...</translation>
    </message>
    <message>
        <source>Baslatiliyor...</source>
        <translation>Starting...</translation>
    </message>
    <message>
        <source>Hata</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>sunucu bos bir eslesme kodu gonderdi</source>
        <translation>the server sent an empty pairing code</translation>
    </message>
    <message>
        <source>Hazir. Kodu telefona gir.</source>
        <translation>Ready. Enter code on phone.</translation>
    </message>
    <message>
        <source>Sunucuya baglaniyor...</source>
        <translation>Contacting server...</translation>
    </message>
    <message>
        <source>Sunucunun sertifikasi dogrulanamadi. 3 sn sonra tekrar denenecek...</source>
        <translation>The server&apos;s certificate could not be verified. Retrying in 3s...</translation>
    </message>
    <message>
        <source>Sunucuya ulasilamadi. 3 sn sonra tekrar denenecek...</source>
        <translation>Cannot reach server. Retrying in 3s...</translation>
    </message>
    <message>
        <source>Baglanti koptu</source>
        <translation>Link lost</translation>
    </message>
    <message>
        <source>Sinyal hatasi</source>
        <translation>Signal error</translation>
    </message>
    <message>
        <source>Baglanti kesildi. Yeniden baglaniyor...</source>
        <translation>Disconnected. Reconnecting...</translation>
    </message>
    <message>
        <source>Telefona baglanilamadi. Telefon ile bilgisayar ayni Wi-Fi aginda mi? Bilgisayarin guvenlik duvari baglantiya izin veriyor mu?</source>
        <translation>Could not connect to the phone. Are the phone and the PC on the same Wi-Fi? Does the PC&apos;s firewall let the call in?</translation>
    </message>
    <message>
        <source>Telefon ayrildi. Bekleniyor...</source>
        <translation>Phone left. Waiting...</translation>
    </message>
    <message>
        <source>Oturum kapatildi</source>
        <translation>Session closed</translation>
    </message>
    <message>
        <source>Offer isleme hatasi</source>
        <translation>Offer handling failed</translation>
    </message>
    <message>
        <source>ICE isleme hatasi</source>
        <translation>ICE handling failed</translation>
    </message>
</context>
<context>
    <name>vorka::HotkeyTexts</name>
    <message>
        <source>Kaydi baslat / durdur</source>
        <translation>Start / stop recording</translation>
    </message>
    <message>
        <source>Canli yayini baslat / durdur</source>
        <translation>Start / stop live</translation>
    </message>
    <message>
        <source>Overlay moduna gir / cik</source>
        <translation>Enter / leave overlay mode</translation>
    </message>
    <message>
        <source>Kaydi durdur</source>
        <translation>Stop recording</translation>
    </message>
    <message>
        <source>Kaydi baslat</source>
        <translation>Start recording</translation>
    </message>
    <message>
        <source>Canli yayini durdur</source>
        <translation>Stop Live</translation>
    </message>
    <message>
        <source>Canli yayina basla</source>
        <translation>Start Live</translation>
    </message>
    <message>
        <source>Studyoya don</source>
        <translation>Back to studio</translation>
    </message>
    <message>
        <source>Overlay modunu ac</source>
        <translation>Open overlay mode</translation>
    </message>
    <message>
        <source>%1 kisayolu baska bir programda kayitli; Kisayollar&apos;dan degistir. Digerleri calisiyor.</source>
        <translation>%1 is already taken by another program; change it under Hotkeys. The others work.</translation>
    </message>
    <message>
        <source>%1 kisayollari baska bir programda kayitli; Kisayollar&apos;dan degistir.</source>
        <translation>%1 are already taken by another program; change them under Hotkeys.</translation>
    </message>
    <message>
        <source>Bu oturumda genel kisayollar kullanilamiyor.</source>
        <translation>Global hotkeys are not available in this session.</translation>
    </message>
    <message>
        <source>Baska bir programda</source>
        <translation>Taken by another program</translation>
    </message>
    <message>
        <source>Ctrl, Alt veya Win ile birlikte bas (F tuslari tek basina olur).</source>
        <translation>Press it with Ctrl, Alt or Win (function keys work alone).</translation>
    </message>
    <message>
        <source>Bu tus zaten kullaniliyor: </source>
        <translation>Already used for: </translation>
    </message>
    <message>
        <source>Bu tus kisayol olamaz.</source>
        <translation>This key cannot be a hotkey.</translation>
    </message>
</context>
<context>
    <name>vorka::StreamPlatform</name>
    <message>
        <source>Ozel RTMP</source>
        <translation>Custom RTMP</translation>
    </message>
</context>
<context>
    <name>vorka::TrayTexts</name>
    <message>
        <source>Kayit </source>
        <translation>Recording </translation>
    </message>
    <message>
        <source>Canli yayin </source>
        <translation>Live </translation>
    </message>
    <message>
        <source>Telefon canli</source>
        <translation>Phone live</translation>
    </message>
    <message>
        <source>Beklemede</source>
        <translation>Idle</translation>
    </message>
    <message>
        <source>VORKA&apos;yi goster</source>
        <translation>Show VORKA</translation>
    </message>
</context>
</TS>
