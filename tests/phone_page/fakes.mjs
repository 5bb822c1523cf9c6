// Fakes of the browser objects the page's modules use, for node's test runner.

// A WebSocket driven by the test: open(), receive(), drop() (the connection closes).
export class FakeSocket {
    constructor(url) {
        this.url = url;
        this.readyState = 0;
        this.sent = [];
        this.closed = false;
    }
    open() {
        this.readyState = 1;
        this.onopen?.();
    }
    receive(message) {
        this.onmessage?.({ data: typeof message === "string" ? message : JSON.stringify(message) });
    }
    drop() {
        this.readyState = 3;
        this.onclose?.();
    }
    send(text) {
        this.sent.push(JSON.parse(text));
    }
    close() {
        this.closed = true;
        this.readyState = 3;
    }
    types() {
        return this.sent.map((message) => message.type);
    }
}

// Timers the tests run by hand: what is pending, with which delay, and all of it at once.
export class FakeTimers {
    constructor() {
        this.pending = new Map();
        this.next = 1;
    }
    setTimeout(callback, delay) {
        const id = this.next++;
        this.pending.set(id, { callback, delay });
        return id;
    }
    clearTimeout(id) {
        this.pending.delete(id);
    }
    runAll() {
        const due = [...this.pending.values()];
        this.pending.clear();
        due.forEach(({ callback }) => callback());
    }
    delays() {
        return [...this.pending.values()].map(({ delay }) => delay);
    }
}
