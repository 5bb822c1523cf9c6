// The phone side of the VORKA relay protocol, without the page around it: join with a code,
// offer the camera, trickle ICE both ways, follow the endings, and reconnect with back-off when
// the relay connection drops. A live call does not need the relay (the video goes straight to
// the PC): when the relay goes away during one, the call goes on and the link only finds the
// relay again and rejoins the same code, without a new offer. The page gives it a socket maker and a peer connection maker, so
// this module runs unchanged under node with fakes.

export const CODE_PATTERN = /^\d{6}$/;

// Delays before reconnecting: quick first, then doubling up to a ceiling, with up to 20 % of
// random spread so many phones do not knock on a restarted relay at the same instant.
export const FIRST_RETRY_MS = 1000;
export const MAX_RETRY_MS = 15000;

export function retryDelay(attempt, random = Math.random) {
    const base = Math.min(MAX_RETRY_MS, FIRST_RETRY_MS * 2 ** Math.max(0, attempt));
    return Math.round(base * (1 + 0.2 * random()));
}

export function isPairingCode(text) {
    return typeof text === "string" && CODE_PATTERN.test(text);
}

// The code a link opened with (?code=483920), or "" when it has none or a malformed one.
export function codeFromSearch(search) {
    const code = (new URLSearchParams(search).get("code") || "").trim();
    return isPairingCode(code) ? code : "";
}

// The relay sits next to the page: wss on an https page, ws on a plain one (loopback).
export function relayUrlFor(location) {
    const scheme = location.protocol === "https:" ? "wss:" : "ws:";
    return `${scheme}//${location.host}/ws`;
}

// The ICE servers the relay gave with "joined", in RTCConfiguration form: entries whose "urls"
// are stun:, turn: or turns: addresses, a TURN entry with its user name and credential (the
// relay's own, which expire). Anything else is left out; none at all means host candidates only.
export function iceServersFrom(value) {
    if (!Array.isArray(value))
        return [];
    const isServerUrl = (url) => typeof url === "string" && /^(stuns?|turns?):/.test(url);
    const servers = [];
    for (const entry of value) {
        if (entry === null || typeof entry !== "object")
            continue;
        const urls = (Array.isArray(entry.urls) ? entry.urls : [entry.urls]).filter(isServerUrl);
        if (urls.length === 0)
            continue;
        const turn = urls.some((url) => url.startsWith("turn"));
        if (!turn) {
            servers.push({ urls });
            continue;
        }
        if (typeof entry.username === "string" && typeof entry.credential === "string")
            servers.push({ urls, username: entry.username, credential: entry.credential });
    }
    return servers;
}

// One JSON object with a string "type", or null.
export function parseMessage(text) {
    let message;
    try {
        message = JSON.parse(text);
    } catch {
        return null;
    }
    if (message === null || typeof message !== "object" || Array.isArray(message) || typeof message.type !== "string")
        return null;
    return message;
}

// What the page shows. "idle": waiting for a code; "connecting": reaching the relay;
// "joining": code sent; "negotiating": joined, offer out; "live": video flows; "retrying":
// waiting to reconnect; "ended": stopped for a reason the user must act on.
export const LinkState = Object.freeze({
    idle: "idle",
    connecting: "connecting",
    joining: "joining",
    negotiating: "negotiating",
    live: "live",
    retrying: "retrying",
    ended: "ended",
});

// Why a link ended (the page turns these into texts).
export const EndReason = Object.freeze({
    unknownCode: "unknown_code",
    codeExpired: "code_expired", // the code worked before a reconnect: the PC has a new one now
    sessionFull: "session_full",
    rateLimited: "rate_limited",
    hostLeft: "bye",
    serverError: "server_error",
    stopped: "stopped",
});

const JOIN_ERRORS = new Map([
    ["unknown_code", EndReason.unknownCode],
    ["session_full", EndReason.sessionFull],
    ["rate_limited", EndReason.rateLimited],
]);

export class PhoneLink {
    // openSocket(url) -> WebSocket-like (send, close, onopen/onmessage/onclose/onerror);
    // createPeer(iceServers) -> RTCPeerConnection-like; onState(state, detail) for the page.
    constructor({ url, openSocket, createPeer, onState = () => {}, timers = globalThis, random = Math.random, log = () => {} }) {
        Object.assign(this, { url, openSocket, createPeer, onState, timers, random, log });
        this.state = LinkState.idle;
        this.code = "";
        this.track = null;
        this.stream = null;
        this.socket = null;
        this.peer = null;
        this.sender = null;
        this.retryTimer = null;
        this.attempt = 0;
        this.everJoined = false; // with this code, since start()
        this.pendingCandidates = [];
        this.answered = false;
        this.rejoining = false; // a live call is finding the relay again
        this.paused = false; // the PC asked for no video while nobody there sees it
        this.parameterChange = Promise.resolve();
    }

    // Starts (or restarts) the link with a code and the camera track to send.
    start(code, track, stream) {
        this.stop(EndReason.stopped, { quiet: true });
        this.code = code;
        this.track = track;
        this.stream = stream;
        this.attempt = 0;
        this.everJoined = false;
        this.connect();
    }

    // True while video flows to the PC.
    callIsLive() {
        return this.state === LinkState.live && this.peer !== null;
    }

    // Ends the link for good (page hidden, user left, camera gone). The host sees the phone leave.
    stop(reason = EndReason.stopped, { quiet = false } = {}) {
        this.clearRetry();
        this.rejoining = false;
        this.closePeer();
        // Only a phone that leaves by itself says so; after the host's "bye" nobody listens.
        this.closeSocket({ sayBye: reason === EndReason.stopped });
        if (!quiet)
            this.setState(LinkState.ended, { reason });
    }

    // Another camera (front or rear) on the running link, without new negotiation.
    async replaceTrack(track, stream) {
        this.track = track;
        this.stream = stream;
        if (this.sender)
            await this.sender.replaceTrack(track);
    }

    connect() {
        this.clearRetry();
        this.rejoining = false;
        this.setState(LinkState.connecting);
        this.openRelay();
    }

    openRelay() {
        let socket;
        try {
            socket = this.openSocket(this.url);
        } catch (error) {
            this.log("relay connection failed", error);
            this.relayGone();
            return;
        }
        this.socket = socket;
        socket.onopen = () => {
            if (socket !== this.socket)
                return;
            if (!this.rejoining)
                this.setState(LinkState.joining);
            this.send({ type: "join", code: this.code });
        };
        socket.onmessage = (event) => {
            if (socket === this.socket)
                this.handle(parseMessage(event.data));
        };
        socket.onerror = () => {}; // a close always follows
        socket.onclose = () => {
            if (socket !== this.socket)
                return;
            this.socket = null;
            this.relayGone();
        };
    }

    // The relay connection is gone or could not be opened.
    relayGone() {
        if (this.callIsLive())
            this.rejoinLater();
        else
            this.linkLost();
    }

    // The call goes on without the relay; the link finds it again so that the PC can reach
    // the phone for what comes next, and joins the same code (the PC asks the relay for it back).
    rejoinLater() {
        if (!this.rejoining)
            this.log("relay connection lost; the call goes on");
        this.rejoining = true;
        this.clearRetry();
        const delay = retryDelay(this.attempt++, this.random);
        this.retryTimer = this.timers.setTimeout(() => {
            this.retryTimer = null;
            if (this.callIsLive())
                this.openRelay();
            else
                this.connect();
        }, delay);
    }

    handle(message) {
        if (!message) {
            this.log("ignored a frame that is not a message");
            return;
        }
        switch (message.type) {
        case "joined":
            this.onJoined(message);
            break;
        case "answer":
            this.onAnswer(message);
            break;
        case "ice":
            this.onRemoteCandidate(message.candidate);
            break;
        case "pause":
            this.setPaused(true);
            break;
        case "resume":
            this.setPaused(false);
            break;
        case "bye":
            // The PC went away (closed, or took a new code): this code is gone.
            this.stop(EndReason.hostLeft);
            break;
        case "error":
            this.onError(message.reason);
            break;
        default:
            this.log("ignored message", message.type);
        }
    }

    onJoined(message) {
        this.everJoined = true;
        if (this.rejoining && this.callIsLive()) {
            // Back with the PC through the relay; the call never stopped, so there is nothing to offer.
            this.rejoining = false;
            this.attempt = 0;
            this.log("rejoined the relay during the call");
            return;
        }
        this.rejoining = false;
        this.setState(LinkState.negotiating);
        this.closePeer();
        const peer = this.createPeer(iceServersFrom(message.iceServers));
        this.peer = peer;
        this.answered = false;
        this.pendingCandidates = [];
        const transceiver = peer.addTransceiver(this.track, {
            direction: "sendonly",
            streams: this.stream ? [this.stream] : [],
        });
        this.sender = transceiver.sender;
        peer.onicecandidate = (event) => {
            if (peer !== this.peer || !event.candidate || !event.candidate.candidate)
                return; // the end-of-candidates marker is not sent
            const { candidate, sdpMid, sdpMLineIndex } = event.candidate;
            this.send({ type: "ice", candidate: { candidate, sdpMid, sdpMLineIndex } });
        };
        peer.onconnectionstatechange = () => {
            if (peer === this.peer)
                this.onPeerState(peer.connectionState);
        };
        this.sendOffer(peer);
    }

    async sendOffer(peer) {
        try {
            const offer = await peer.createOffer();
            if (peer !== this.peer)
                return;
            await peer.setLocalDescription(offer);
            if (peer !== this.peer)
                return;
            this.send({ type: "offer", sdp: peer.localDescription.sdp, sdpType: "offer" });
        } catch (error) {
            this.log("offer failed", error);
            this.restart();
        }
    }

    async onAnswer(message) {
        const peer = this.peer;
        if (!peer || this.answered || typeof message.sdp !== "string")
            return;
        this.answered = true;
        try {
            await peer.setRemoteDescription({ type: "answer", sdp: message.sdp });
            if (peer !== this.peer)
                return;
            for (const candidate of this.pendingCandidates.splice(0))
                await this.addCandidate(peer, candidate);
            await this.applySenderParameters();
        } catch (error) {
            this.log("answer not applied", error);
            this.restart();
        }
    }

    async onRemoteCandidate(candidate) {
        if (!this.peer || !candidate || typeof candidate.candidate !== "string")
            return;
        if (!this.peer.remoteDescription) {
            this.pendingCandidates.push(candidate);
            return;
        }
        await this.addCandidate(this.peer, candidate);
    }

    async addCandidate(peer, candidate) {
        try {
            await peer.addIceCandidate({
                candidate: candidate.candidate,
                sdpMid: candidate.sdpMid ?? null,
                sdpMLineIndex: candidate.sdpMLineIndex ?? null,
            });
        } catch (error) {
            this.log("candidate not added", error); // one bad candidate does not end the call
        }
    }

    // The PC shows nobody the picture (its window is minimised or covered) and asks for none,
    // or wants it again. An inactive encoding is neither encoded nor sent, which also spares
    // the phone's battery; the browser starts again with a keyframe. The camera stays open.
    setPaused(paused) {
        if (paused === this.paused)
            return;
        this.paused = paused;
        this.log(paused ? "the PC paused the video" : "the PC resumed the video");
        if (this.peer && this.peer.remoteDescription)
            this.applySenderParameters();
    }

    // One change of the sender's parameters at a time: a browser refuses setParameters while
    // another one is still running.
    applySenderParameters() {
        const sender = this.sender;
        this.parameterChange = this.parameterChange.then(() => this.setSenderParameters(sender));
        return this.parameterChange;
    }

    async setSenderParameters(sender) {
        if (!sender || sender !== this.sender || !sender.getParameters)
            return;
        try {
            const parameters = sender.getParameters();
            // On a poor link, keep the motion smooth and drop resolution first: a live camera
            // that stutters is worse than a softer one.
            parameters.degradationPreference = "maintain-framerate";
            for (const encoding of parameters.encodings ?? [])
                encoding.active = !this.paused;
            await sender.setParameters(parameters);
        } catch (error) {
            this.log("sender parameters not set", error);
        }
    }

    onError(reason) {
        if (this.rejoining && this.callIsLive()) {
            // The PC may not have its code back yet (the relay restarted): ask again later,
            // the call goes on meanwhile.
            this.log("rejoin refused", reason);
            this.closeSocket({ sayBye: false });
            this.rejoinLater();
            return;
        }
        const joinEnd = JOIN_ERRORS.get(reason);
        if (this.state === LinkState.joining && joinEnd) {
            // A code that worked before a reconnect has been replaced by the PC.
            const ended = joinEnd === EndReason.unknownCode && this.everJoined ? EndReason.codeExpired : joinEnd;
            this.stop(ended);
            return;
        }
        if (this.state === LinkState.joining) {
            this.stop(EndReason.serverError);
            return;
        }
        this.log("relay error", reason); // about one frame; the link goes on
    }

    onPeerState(connectionState) {
        if (connectionState === "connected") {
            this.attempt = 0;
            this.setState(LinkState.live);
        } else if (connectionState === "failed") {
            // The network changed under the call: start over through the relay.
            this.restart();
        }
    }

    // Drops the relay connection; linkLost() then reconnects and offers anew.
    restart() {
        this.rejoining = false;
        this.closePeer();
        this.closeSocket({ sayBye: false });
        this.linkLost();
    }

    linkLost() {
        if (this.state === LinkState.ended || this.state === LinkState.idle)
            return;
        this.closePeer();
        this.scheduleRetry();
    }

    scheduleRetry() {
        this.clearRetry();
        const delay = retryDelay(this.attempt++, this.random);
        this.setState(LinkState.retrying, { delay });
        this.retryTimer = this.timers.setTimeout(() => {
            this.retryTimer = null;
            this.connect();
        }, delay);
    }

    clearRetry() {
        if (this.retryTimer !== null) {
            this.timers.clearTimeout(this.retryTimer);
            this.retryTimer = null;
        }
    }

    closePeer() {
        const peer = this.peer;
        this.peer = null;
        this.sender = null;
        // A new call sends from the start; the PC asks for a pause again after the next join.
        this.paused = false;
        this.pendingCandidates = [];
        if (peer) {
            peer.onicecandidate = null;
            peer.onconnectionstatechange = null;
            peer.close();
        }
    }

    closeSocket({ sayBye }) {
        const socket = this.socket;
        this.socket = null;
        if (!socket)
            return;
        socket.onopen = socket.onmessage = socket.onclose = socket.onerror = null;
        if (sayBye && this.isOpen(socket))
            socket.send(JSON.stringify({ type: "bye" }));
        socket.close();
    }

    isOpen(socket) {
        return socket.readyState === 1; // WebSocket.OPEN
    }

    send(message) {
        if (this.socket && this.isOpen(this.socket))
            this.socket.send(JSON.stringify(message));
    }

    setState(state, detail = {}) {
        this.state = state;
        this.onState(state, detail);
    }
}
