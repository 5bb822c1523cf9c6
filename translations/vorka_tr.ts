<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr" sourcelanguage="tr">
<context>
    <name>vorka::AudioCard</name>
    <message>
        <source>Ses girisi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cihaz yok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ses yok</source>
        <translation type="unfinished"></translation>
    </message>
</context>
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
    <name>vorka::CloseConfirmation</name>
    <message>
        <source>Durdur ve kapat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arka planda calistir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vazgec</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kayit ve canli yayin suruyor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kayit suruyor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Canli yayin suruyor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kapatirsan kayit durdurulur; dosyasi saklanir.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kapatirsan canli yayin biter.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arka planda calisirsa kisayollar ve tepsi simgesi calismaya devam eder.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorka::ConnectionCard</name>
    <message>
        <source>Baglanti</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorka::DesktopOnboarding</name>
    <message>
        <source>Hizli baslangic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bu host uygulamasi telefon kamerasini alir ve oyunun ustune tasinabilir overlay olarak koyar. Ilk baglanti 20-30 saniye surebilir.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Baglanti adimlari</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1) Pairing code gorunur.
2) Mobil uygulamada kodu gir.
3) Baglaninca kamerayi surukle ve olcekle.
4) Start Recording ile kaydi baslat.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Indirme adresi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uygulama icinde gorunecek sabit desktop indirme adresi:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Geri</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kopyala</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Link kopyalandi</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorka::FeedbackCard</name>
    <message>
        <source>Geri bildirim</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Puan ver, yorum yaz, masaustu deneyimini gelistirelim.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Degerlendir</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorka::FeedbackScreen</name>
    <message>
        <source>Geri</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Geri bildirim</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deneyimini puanla</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 yildiz</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Konu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yorumun</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Iletisim (opsiyonel)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gonder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Geri bildirim VORKA sunucusuna iletilir.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kisa bir yorum yaz.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sunucunun sertifikasi dogrulanamadi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Geri bildirim gonderildi.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gonderilemedi</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorka::FeedbackTopics</name>
    <message>
        <source>Genel deneyim</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Baglanti / gecikme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kayit / yayin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overlay / studio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hata bildirimi</source>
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
    <name>vorka::HostShell</name>
    <message>
        <source>VORKA arka planda calisiyor; kisayollar calisir.</source>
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
    <name>vorka::HotkeyField</name>
    <message>
        <source>Tusa bas...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kapali</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorka::HotkeySettingsPanel</name>
    <message>
        <source>Kisayollar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Oyun klavyeyi tutarken de calisir. Alana tikla, yeni tuslara bas; Sil tusu kapatir.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Varsayilanlara don</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kapat</source>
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
    <name>vorka::LiveCard</name>
    <message>
        <source>Canli yayin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yayin platformu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RTMP yayin URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yayin anahtari</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yayin anahtarini yapistir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Twitch, DLive, TikTok Live RTMP ve tum custom RTMP adresleriyle calisir.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Canli yayini durdur</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Durduruluyor...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Canli yayina basla</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorka::LogoBanner</name>
    <message>
        <source>MASAUSTU  SUNUCU</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorka::OverlayCard</name>
    <message>
        <source>Yuzer kamera</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kamerayi oyunun ustune sabitle. Her zaman ustte kalir.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Olcek</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overlay modunu ac</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorka::OverlayHud</name>
    <message>
        <source>KAYIT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Studyoya don</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorka::PairingCard</name>
    <message>
        <source>Eslestirme kodu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bu kodu VORKA Mobile uygulamasinda gir.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kopyala</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Telefonla okut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kod kendiliginden girilir.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorka::RecordButton</name>
    <message>
        <source>DURDUR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DURDURULUYOR...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KAYDI BASLAT</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorka::Sidebar</name>
    <message>
        <source>Son dosya</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorka::StageActionBar</name>
    <message>
        <source>KAYIT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CANLI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kisayollar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Genel kisayollari degistir</source>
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
    <name>vorka::StudioControls</name>
    <message>
        <source>Kapali</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gecis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aurora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duz</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Halo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Studyo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ipucu: Arkaplan silme yesil/mavi fon ve dusuk guc degerlerinde en iyi sonucu verir.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filtreler</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arkaplan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arkaplan sil</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ayna</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uc bolge kilavuzu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yesil preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mavi preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Renk tonu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kose yaricapi</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorka::TrayIcon</name>
    <message>
        <source>Kayit durdu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Canli yayin durdu</source>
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
<context>
    <name>vorka::WaitingPanel</name>
    <message>
        <source>Baglanti kuruluyor...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Telefon bekleniyor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Eslestirme kodunu VORKA Mobile uygulamasina gir</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
