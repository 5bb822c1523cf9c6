// How the page reaches the relay. The WebSocket comes first; where it cannot open (WebKit
// refuses a secure WebSocket to a self-signed certificate even after the user accepted it for
// the page, and some proxies strip "Upgrade"), the page falls back to plain HTTPS requests: an
// event stream down and a POST per message up. The first transport that opens is kept for the
// rest of the page's life. Both look like a WebSocket to PhoneLink (send, close, readyState,
// onopen/onmessage/onclose/onerror), so the protocol logic does not know which one it has.
import { relayUrlFor } from "./phone_link.mjs";

// A WebSocket that has neither opened nor failed by then is given up for the fallback.
export const FALLBACK_MS = 2500;

export const Transport = Object.freeze({ webSocket: "websocket", eventStream: "eventstream" });

const CONNECTING = 0;
const OPEN = 1;
const CLOSED = 3;

// Browsers send a keepalive request even while the page unloads (so the phone's last "bye"
// arrives), but only up to 64 KiB in flight.
const KEEPALIVE_MAX_BYTES = 60000;

// The relay's addresses next to the page, for both transports.
export function relayUrlsFor(location) {
    const origin = `${location.protocol}//${location.host}`;
    return {
        webSocket: relayUrlFor(location),
        events: `${origin}/relay/events`,
        send: `${origin}/relay/send`,
    };
}

// post(url, token, text) for the browser: resolves to the HTTP status, rejects when the request
// could not be made at all.
export async function fetchPost(url, token, text) {
    const response = await fetch(url, {
        method: "POST",
        headers: { Authorization: `Bearer ${token}`, "Content-Type": "text/plain;charset=UTF-8" },
        body: text,
        cache: "no-store",
        keepalive: text.length < KEEPALIVE_MAX_BYTES,
    });
    return response.status;
}

// The relay over an event stream and POSTs, shaped like a WebSocket. It opens when the stream
// hands over its token. A stream that drops is a closed connection, as for a WebSocket: the
// browser is stopped from reopening it by itself (the server would refuse the old token's
// stream anyway: every stream is a new client), and PhoneLink reconnects with its own back-off.
export class EventStreamSocket {
    constructor({ urls, makeEventSource, post, log = () => {} }) {
        Object.assign(this, { urls, post, log });
        this.readyState = CONNECTING;
        this.token = "";
        this.outbox = [];
        this.posting = false;
        this.onopen = this.onmessage = this.onclose = this.onerror = null;
        const source = makeEventSource(urls.events);
        this.source = source;
        source.addEventListener("token", (event) => {
            if (this.readyState !== CONNECTING)
                return;
            this.token = event.data;
            this.readyState = OPEN;
            this.onopen?.();
        });
        source.onmessage = (event) => {
            if (this.readyState === OPEN)
                this.onmessage?.({ data: event.data });
        };
        source.onerror = () => this.lost();
    }

    send(text) {
        if (this.readyState !== OPEN)
            return;
        this.outbox.push(text);
        this.pump();
    }

    // Messages already sent (a last "bye") still go out; then the stream closes.
    close() {
        if (this.readyState === CLOSED)
            return;
        this.readyState = CLOSED;
        if (!this.posting)
            this.source.close();
    }

    // One POST at a time, so the relay gets the messages in the order they were sent.
    async pump() {
        if (this.posting)
            return;
        this.posting = true;
        while (this.outbox.length > 0) {
            const text = this.outbox.shift();
            let status;
            try {
                status = await this.post(this.urls.send, this.token, text);
            } catch (error) {
                this.log("relay request failed", error);
                status = 0;
            }
            if (status === 0 || status === 401) {
                // No way through, or the server no longer knows this stream.
                this.outbox = [];
                this.posting = false;
                this.lost();
                return;
            }
            if (status < 200 || status > 299)
                this.log("relay refused a message", status); // about this message; the link goes on
        }
        this.posting = false;
        if (this.readyState === CLOSED)
            this.source.close();
    }

    lost() {
        this.source.close();
        if (this.readyState === CLOSED)
            return;
        this.readyState = CLOSED;
        this.onerror?.();
        this.onclose?.();
    }
}

// Tries the WebSocket and, when it fails or does not open in time, the event stream, behind
// one WebSocket-like face. Whichever opens first becomes the transport's choice.
class ProbingSocket {
    constructor(transport) {
        this.transport = transport;
        this.onopen = this.onmessage = this.onclose = this.onerror = null;
        this.closed = false;
        this.fellBack = false;
        this.timer = transport.timers.setTimeout(() => {
            this.timer = null;
            transport.log("the WebSocket did not open in time");
            this.fallBack();
        }, transport.fallbackMs);
        this.attach(transport.makeWebSocket(transport.urls.webSocket), Transport.webSocket);
    }

    get readyState() {
        return this.closed ? CLOSED : this.inner.readyState;
    }

    attach(inner, kind) {
        this.inner = inner;
        let opened = false;
        inner.onopen = () => {
            if (inner !== this.inner)
                return;
            opened = true;
            this.clearTimer();
            this.transport.chosen = kind;
            this.onopen?.();
        };
        inner.onmessage = (event) => {
            if (inner === this.inner)
                this.onmessage?.(event);
        };
        inner.onerror = () => {}; // a close always follows
        inner.onclose = () => {
            if (inner !== this.inner)
                return;
            if (!opened && kind === Transport.webSocket) {
                this.fallBack();
                return;
            }
            this.closed = true;
            this.onclose?.();
        };
    }

    fallBack() {
        if (this.fellBack || this.closed)
            return;
        this.fellBack = true;
        this.clearTimer();
        const webSocket = this.inner;
        webSocket.onopen = webSocket.onmessage = webSocket.onclose = webSocket.onerror = null;
        webSocket.close();
        this.attach(this.transport.openEventStream(), Transport.eventStream);
    }

    send(text) {
        this.inner.send(text);
    }

    close() {
        this.clearTimer();
        this.closed = true;
        this.inner.close();
    }

    clearTimer() {
        if (this.timer !== null) {
            this.transport.timers.clearTimeout(this.timer);
            this.timer = null;
        }
    }
}

export class RelayTransport {
    // makeWebSocket(url) and makeEventSource(url) make the browser's objects; post(url, token,
    // text) sends one message (see fetchPost).
    constructor({ urls, makeWebSocket, makeEventSource, post = fetchPost, timers = globalThis, fallbackMs = FALLBACK_MS, log = () => {} }) {
        Object.assign(this, { urls, makeWebSocket, makeEventSource, post, timers, fallbackMs, log });
        this.chosen = null; // a Transport once one has opened
    }

    // A new connection to the relay, WebSocket-like (PhoneLink's openSocket).
    open() {
        if (this.chosen === Transport.webSocket)
            return this.makeWebSocket(this.urls.webSocket);
        if (this.chosen === Transport.eventStream)
            return this.openEventStream();
        return new ProbingSocket(this);
    }

    openEventStream() {
        return new EventStreamSocket({ urls: this.urls, makeEventSource: this.makeEventSource, post: this.post, log: this.log });
    }
}
