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
