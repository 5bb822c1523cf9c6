<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="tr">
<context>
    <name>vorka::AudioCard</name>
    <message>
        <source>Ses girisi</source>
        <translation>Audio input</translation>
    </message>
    <message>
        <source>Cihaz yok</source>
        <translation>No devices</translation>
    </message>
    <message>
        <source>Ses yok</source>
        <translation>No audio</translation>
    </message>
</context>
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
    <name>vorka::CloseConfirmation</name>
    <message>
        <source>Durdur ve kapat</source>
        <translation>Stop and close</translation>
    </message>
    <message>
        <source>Arka planda calistir</source>
        <translation>Keep running in tray</translation>
    </message>
    <message>
        <source>Vazgec</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Kayit ve canli yayin suruyor</source>
        <translation>Recording and live stream are running</translation>
    </message>
    <message>
        <source>Kayit suruyor</source>
        <translation>A recording is running</translation>
    </message>
    <message>
        <source>Canli yayin suruyor</source>
        <translation>You are live</translation>
    </message>
    <message>
        <source>Kapatirsan kayit durdurulur; dosyasi saklanir.</source>
        <translation>Closing stops the recording; its file is kept.</translation>
    </message>
    <message>
        <source>Kapatirsan canli yayin biter.</source>
        <translation>Closing ends the live stream.</translation>
    </message>
    <message>
        <source>Arka planda calisirsa kisayollar ve tepsi simgesi calismaya devam eder.</source>
        <translation>Kept running, it stays in the tray and the hotkeys still work.</translation>
    </message>
</context>
<context>
    <name>vorka::ConnectionCard</name>
    <message>
        <source>Baglanti</source>
        <translation>Link</translation>
    </message>
</context>
<context>
    <name>vorka::DesktopOnboarding</name>
    <message>
        <source>Hizli baslangic</source>
        <translation>Quick start</translation>
    </message>
    <message>
        <source>Bu host uygulamasi telefon kamerasini alir ve oyunun ustune tasinabilir overlay olarak koyar. Ilk baglanti 20-30 saniye surebilir.</source>
        <translation>This host app receives your phone camera and places it as a movable overlay on top of games. First connection can take 20-30 seconds.</translation>
    </message>
    <message>
        <source>Baglanti adimlari</source>
        <translation>Connection steps</translation>
    </message>
    <message>
        <source>1) Pairing code gorunur.
2) Mobil uygulamada kodu gir.
3) Baglaninca kamerayi surukle ve olcekle.
4) Start Recording ile kaydi baslat.</source>
        <translation>1) Pairing code appears.
2) Enter the code in the mobile app.
3) Drag and scale the camera overlay.
4) Start recording from desktop.</translation>
    </message>
    <message>
        <source>Indirme adresi</source>
        <translation>Download URL</translation>
    </message>
    <message>
        <source>Uygulama icinde gorunecek sabit desktop indirme adresi:</source>
        <translation>Desktop download URL shown inside the app:</translation>
    </message>
    <message>
        <source>Geri</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Kopyala</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Link kopyalandi</source>
        <translation>Link copied</translation>
    </message>
</context>
<context>
    <name>vorka::FeedbackCard</name>
    <message>
        <source>Geri bildirim</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>Puan ver, yorum yaz, masaustu deneyimini gelistirelim.</source>
        <translation>Rate it, write a note, help improve the desktop experience.</translation>
    </message>
    <message>
        <source>Degerlendir</source>
        <translation>Rate</translation>
    </message>
</context>
<context>
    <name>vorka::FeedbackScreen</name>
    <message>
        <source>Geri</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Geri bildirim</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>Deneyimini puanla</source>
        <translation>Rate your experience</translation>
    </message>
    <message>
        <source>%1 yildiz</source>
        <translation>%1 stars</translation>
    </message>
    <message>
        <source>Konu</source>
        <translation>Topic</translation>
    </message>
    <message>
        <source>Yorumun</source>
        <translation>Your comment</translation>
    </message>
    <message>
        <source>Iletisim (opsiyonel)</source>
        <translation>Contact (optional)</translation>
    </message>
    <message>
        <source>Gonder</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Geri bildirim VORKA sunucusuna iletilir.</source>
        <translation>Feedback is sent to the VORKA server.</translation>
    </message>
    <message>
        <source>Kisa bir yorum yaz.</source>
        <translation>Write a short comment.</translation>
    </message>
    <message>
        <source>Sunucunun sertifikasi dogrulanamadi</source>
        <translation>The server&apos;s certificate could not be verified</translation>
    </message>
    <message>
        <source>Geri bildirim gonderildi.</source>
        <translation>Feedback sent.</translation>
    </message>
    <message>
        <source>Gonderilemedi</source>
        <translation>Could not send</translation>
    </message>
</context>
<context>
    <name>vorka::FeedbackTopics</name>
    <message>
        <source>Genel deneyim</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Baglanti / gecikme</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>Kayit / yayin</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>Overlay / studio</source>
        <translation>Overlay</translation>
    </message>
    <message>
        <source>Hata bildirimi</source>
        <translation>Bug report</translation>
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
    <name>vorka::HostShell</name>
    <message>
        <source>VORKA arka planda calisiyor; kisayollar calisir.</source>
        <translation>VORKA keeps running in the tray; the hotkeys still work.</translation>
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
    <name>vorka::HotkeyField</name>
    <message>
        <source>Tusa bas...</source>
        <translation>Press keys...</translation>
    </message>
    <message>
        <source>Kapali</source>
        <translation>Off</translation>
    </message>
</context>
<context>
    <name>vorka::HotkeySettingsPanel</name>
    <message>
        <source>Kisayollar</source>
        <translation>Hotkeys</translation>
    </message>
    <message>
        <source>Oyun klavyeyi tutarken de calisir. Alana tikla, yeni tuslara bas; Sil tusu kapatir.</source>
        <translation>They work while a game has the keyboard. Click a field and press the new keys; Delete switches one off.</translation>
    </message>
    <message>
        <source>Varsayilanlara don</source>
        <translation>Restore defaults</translation>
    </message>
    <message>
        <source>Kapat</source>
        <translation>Close</translation>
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
    <name>vorka::LiveCard</name>
    <message>
        <source>Canli yayin</source>
        <translation>Go Live</translation>
    </message>
    <message>
        <source>Yayin platformu</source>
        <translation>Streaming platform</translation>
    </message>
    <message>
        <source>RTMP yayin URL</source>
        <translation>RTMP ingest URL</translation>
    </message>
    <message>
        <source>Yayin anahtari</source>
        <translation>Stream key</translation>
    </message>
    <message>
        <source>Yayin anahtarini yapistir</source>
        <translation>Paste stream key</translation>
    </message>
    <message>
        <source>Twitch, DLive, TikTok Live RTMP ve tum custom RTMP adresleriyle calisir.</source>
        <translation>Works with Twitch, DLive, TikTok Live RTMP or any custom RTMP endpoint.</translation>
    </message>
    <message>
        <source>Canli yayini durdur</source>
        <translation>Stop Live</translation>
    </message>
    <message>
        <source>Durduruluyor...</source>
        <translation>Stopping...</translation>
    </message>
    <message>
        <source>Canli yayina basla</source>
        <translation>Start Live</translation>
    </message>
</context>
<context>
    <name>vorka::LogoBanner</name>
    <message>
        <source>MASAUSTU  SUNUCU</source>
        <translation>DESKTOP  HOST</translation>
    </message>
</context>
<context>
    <name>vorka::OverlayCard</name>
    <message>
        <source>Yuzer kamera</source>
        <translation>Floating overlay</translation>
    </message>
    <message>
        <source>Kamerayi oyunun ustune sabitle. Her zaman ustte kalir.</source>
        <translation>Dock the camera over a game. Always-on-top.</translation>
    </message>
    <message>
        <source>Olcek</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>Overlay modunu ac</source>
        <translation>Open overlay mode</translation>
    </message>
</context>
<context>
    <name>vorka::OverlayHud</name>
    <message>
        <source>KAYIT</source>
        <translation>REC</translation>
    </message>
    <message>
        <source>Studyoya don</source>
        <translation>Back to studio</translation>
    </message>
</context>
<context>
    <name>vorka::PairingCard</name>
    <message>
        <source>Eslestirme kodu</source>
        <translation>Pairing code</translation>
    </message>
    <message>
        <source>Bu kodu VORKA Mobile uygulamasinda gir.</source>
        <translation>Enter this on VORKA Mobile.</translation>
    </message>
    <message>
        <source>Kopyala</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Telefonla okut</source>
        <translation>Scan with your phone</translation>
    </message>
    <message>
        <source>Kod kendiliginden girilir.</source>
        <translation>The code fills in by itself.</translation>
    </message>
</context>
<context>
    <name>vorka::RecordButton</name>
    <message>
        <source>DURDUR</source>
        <translation>STOP</translation>
    </message>
    <message>
        <source>DURDURULUYOR...</source>
        <translation>STOPPING...</translation>
    </message>
    <message>
        <source>KAYDI BASLAT</source>
        <translation>START RECORDING</translation>
    </message>
</context>
<context>
    <name>vorka::Sidebar</name>
    <message>
        <source>Son dosya</source>
        <translation>Last file</translation>
    </message>
</context>
<context>
    <name>vorka::StageActionBar</name>
    <message>
        <source>KAYIT</source>
        <translation>REC</translation>
    </message>
    <message>
        <source>CANLI</source>
        <translation>LIVE</translation>
    </message>
    <message>
        <source>Kisayollar</source>
        <translation>Hotkeys</translation>
    </message>
    <message>
        <source>Genel kisayollari degistir</source>
        <translation>Change the global hotkeys</translation>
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
    <name>vorka::StudioControls</name>
    <message>
        <source>Kapali</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Gecis</source>
        <translation>Gradient</translation>
    </message>
    <message>
        <source>Aurora</source>
        <translation>Aurora</translation>
    </message>
    <message>
        <source>Duz</source>
        <translation>Solid</translation>
    </message>
    <message>
        <source>Halo</source>
        <translation>Halo</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>Studyo</source>
        <translation>Studio</translation>
    </message>
    <message>
        <source>Ipucu: Arkaplan silme yesil/mavi fon ve dusuk guc degerlerinde en iyi sonucu verir.</source>
        <translation>Tip: BG remove works best with a green or blue backdrop and lower strength values.</translation>
    </message>
    <message>
        <source>Filtreler</source>
        <translation>Filters</translation>
    </message>
    <message>
        <source>Arkaplan</source>
        <translation>Backdrop</translation>
    </message>
    <message>
        <source>Arkaplan sil</source>
        <translation>BG remove</translation>
    </message>
    <message>
        <source>Ayna</source>
        <translation>Mirror</translation>
    </message>
    <message>
        <source>Uc bolge kilavuzu</source>
        <translation>Rule-of-thirds</translation>
    </message>
    <message>
        <source>Yesil preset</source>
        <translation>Green preset</translation>
    </message>
    <message>
        <source>Mavi preset</source>
        <translation>Blue preset</translation>
    </message>
    <message>
        <source>Renk tonu</source>
        <translation>Hue</translation>
    </message>
    <message>
        <source>Guc</source>
        <translation>Strength</translation>
    </message>
    <message>
        <source>Kose yaricapi</source>
        <translation>Corner radius</translation>
    </message>
</context>
<context>
    <name>vorka::TrayIcon</name>
    <message>
        <source>Kayit durdu</source>
        <translation>Recording stopped</translation>
    </message>
    <message>
        <source>Canli yayin durdu</source>
        <translation>Live stream stopped</translation>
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
<context>
    <name>vorka::WaitingPanel</name>
    <message>
        <source>Baglanti kuruluyor...</source>
        <translation>Negotiating link...</translation>
    </message>
    <message>
        <source>Telefon bekleniyor</source>
        <translation>Waiting for phone</translation>
    </message>
    <message>
        <source>Eslestirme kodunu VORKA Mobile uygulamasina gir</source>
        <translation>Enter the pairing code on VORKA Mobile</translation>
    </message>
</context>
</TS>
