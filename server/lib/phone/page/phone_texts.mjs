// The page's texts in Turkish (default) and English, chosen by the browser's language.

const TEXTS = {
    tr: {
        title: "VORKA telefon kamerasi",
        codeLabel: "Eslesme kodu",
        codeHint: "Bilgisayardaki 6 haneli kodu gir.",
        connect: "Baglan",
        switchCamera: "On / arka kamera",
        stop: "Durdur",
        idle: "Kodu gir ve Baglan'a dokun.",
        camera: "Kamera aciliyor...",
        tapToStart: "Kamerayi acmak icin Baglan'a dokun.",
        connecting: "Sunucuya baglaniyor...",
        joining: "Kod gonderildi...",
        negotiating: "Eslesti, goruntu baglantisi kuruluyor...",
        live: "Canli",
        retrying: "Baglanti koptu. {seconds} sn sonra tekrar denenecek...",
        paused: "Sayfa arka planda: kamera kapatildi. Donunce yeniden baglanir.",
        unknown_code: "Kod gecersiz. Bilgisayardaki kodu kontrol et.",
        code_expired: "Bilgisayar yeni bir kod aldi. Yeni kodu gir.",
        session_full: "Bu koda zaten bir telefon bagli.",
        rate_limited: "Cok fazla yanlis kod. Bir dakika sonra tekrar dene.",
        bye: "Bilgisayar oturumu kapatti. Yeni kodu gir.",
        server_error: "Sunucu istegi reddetti. Sayfayi yenileyip tekrar dene.",
        stopped: "Durduruldu.",
        cameraDenied: "Kamera izni verilmedi. Tarayici ayarlarindan izin ver.",
        cameraMissing: "Kamera bulunamadi.",
        cameraFailed: "Kamera acilamadi: {detail}",
        insecure: "Kamera icin guvenli baglanti gerekir: sayfayi https ile ac.",
        badCode: "Kod 6 rakamdan olusur.",
    },
    en: {
        title: "VORKA phone camera",
        codeLabel: "Pairing code",
        codeHint: "Enter the 6-digit code shown on the PC.",
        connect: "Connect",
        switchCamera: "Front / rear camera",
        stop: "Stop",
        idle: "Enter the code and tap Connect.",
        camera: "Opening the camera...",
        tapToStart: "Tap Connect to open the camera.",
        connecting: "Connecting to the server...",
        joining: "Code sent...",
        negotiating: "Paired, setting up the video link...",
        live: "Live",
        retrying: "Connection lost. Retrying in {seconds} s...",
        paused: "Page in the background: camera off. It reconnects when you come back.",
        unknown_code: "Invalid code. Check the code on the PC.",
        code_expired: "The PC has a new code. Enter the new code.",
        session_full: "A phone is already connected with this code.",
        rate_limited: "Too many wrong codes. Try again in a minute.",
        bye: "The PC closed the session. Enter the new code.",
        server_error: "The server refused the request. Reload the page and try again.",
        stopped: "Stopped.",
        cameraDenied: "Camera permission was denied. Allow it in the browser settings.",
        cameraMissing: "No camera found.",
        cameraFailed: "Could not open the camera: {detail}",
        insecure: "The camera needs a secure connection: open the page over https.",
        badCode: "The code is 6 digits.",
    },
};

// "tr" for Turkish browsers and when nothing says otherwise, "en" for any other language.
export function pickLanguage(languages) {
    const first = (languages && languages.length ? languages[0] : "tr").toLowerCase();
    return first.startsWith("tr") ? "tr" : "en";
}

export function textsFor(language) {
    const table = TEXTS[language] || TEXTS.tr;
    return (key, values = {}) =>
        (table[key] ?? key).replace(/\{(\w+)\}/g, (_, name) => String(values[name] ?? ""));
}
