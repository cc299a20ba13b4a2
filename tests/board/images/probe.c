// SPDX-License-Identifier: GPL-3.0-or-later
// A tiny firmware for the emulated board's tests: it answers one-byte
// commands on the serial line so that a test can set any register, read it
// back, take an ADC reading, echo bytes, answer a whole request, sound a
// tone on pin 12, turn deaf for a while or for good, tell the cause of its
// last reset, and make the firmware halt, hang, crash, reset through the
// watchdog or flood the line. Built with BUSY
// defined it polls instead of sleeping, like a firmware that never sleeps.
#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/sleep.h>
#include <avr/wdt.h>
#include <stdint.h>
#include <util/delay.h>

static volatile uint8_t received[64];
static volatile uint8_t head;
static volatile uint8_t tail;

ISR(USART_RX_vect) {
    const uint8_t next = (uint8_t)((head + 1) % sizeof received);
    const uint8_t byte = UDR0;
    if (next != tail) {
        received[head] = byte;
        head = next;
    }
}

// The millisecond tick of an Arduino sketch: it wakes the core as often.
static volatile uint32_t ticks;
ISR(TIMER0_OVF_vect) {
    ++ticks;
}

// The tone: timer 2 toggles the buzzer pin (PB4) in software, as tone() does.
ISR(TIMER2_COMPA_vect) {
    PORTB ^= (uint8_t)(1u << PORTB4);
}

static uint8_t get(void) {
    for (;;) {
        cli();
        if (head != tail) {
            const uint8_t byte = received[tail];
            tail = (uint8_t)((tail + 1) % sizeof received);
            sei();
            return byte;
        }
#ifdef BUSY
        sei();
#else
        // sei takes effect after the next instruction, so no byte that
        // arrives in between can be slept through.
        sleep_enable();
        sei();
        sleep_cpu();
        sleep_disable();
#endif
    }
}

static void put(uint8_t byte) {
    while (!(UCSR0A & (1u << UDRE0)))
        ;
    UDR0 = byte;
}

static void tone(uint8_t on) {
    if (on) {
        DDRB |= (uint8_t)(1u << DDB4);
        TCCR2A = (uint8_t)(1u << WGM21);
        TCCR2B = (uint8_t)(1u << CS22); // clock / 64
        OCR2A = 124;                    // 1 kHz toggles: a 500 Hz tone
        TIMSK2 = (uint8_t)(1u << OCIE2A);
    } else {
        TIMSK2 = 0;
        PORTB &= (uint8_t) ~(1u << PORTB4);
    }
}

static void adcReading(uint8_t channel) {
    ADMUX = (uint8_t)((1u << REFS0) | (channel & 0x0f));
    ADCSRA = (uint8_t)((1u << ADEN) | (1u << ADSC) | 7u);
    while (ADCSRA & (1u << ADSC))
        ;
    const uint8_t low = ADCL;
    const uint8_t high = ADCH;
    put(low);
    put(high);
}

int main(void) {
    // A watchdog reset leaves the watchdog running.
    const uint8_t resetCause = MCUSR;
    MCUSR = 0;
    wdt_disable();

    // The timers as the Arduino core sets them up: timer 0 in fast PWM
    // with the tick interrupt, timer 1 in 8-bit phase-correct PWM.
    TCCR0A = (uint8_t)((1u << WGM01) | (1u << WGM00));
    TCCR0B = (uint8_t)((1u << CS01) | (1u << CS00));
    TIMSK0 = (uint8_t)(1u << TOIE0);
    TCCR1A = (uint8_t)(1u << WGM10);
    TCCR1B = (uint8_t)((1u << CS11) | (1u << CS10));

    // 115200 baud with the doubled rate, set in the Arduino core's order.
    UCSR0A = (uint8_t)(1u << U2X0);
    UBRR0 = 16;
    UCSR0C = (uint8_t)((1u << UCSZ01) | (1u << UCSZ00));
    UCSR0B = (uint8_t)((1u << RXEN0) | (1u << TXEN0) | (1u << RXCIE0));
    set_sleep_mode(SLEEP_MODE_IDLE);
    sei();
    put('P');

    for (;;) {
        const uint8_t command = get();
        switch (command) {
        case 'W': {
            volatile uint8_t* const reg = (volatile uint8_t*)(uint16_t)get();
            *reg = get();
            put('k');
            break;
        }
        case 'R':
            put(*(volatile uint8_t*)(uint16_t)get());
            break;
        case 'A':
            adcReading(get());
            break;
        case 'M':
            put(resetCause);
            break;
        case 'E': {
            for (uint8_t count = get(); count > 0; --count)
                put(get());
            break;
        }
        case 'Q': {
            // A request answered only once it is all in, like a line.
            for (uint8_t count = get(); count > 0; --count)
                get();
            for (uint8_t digit = 0; digit < 8; ++digit)
                put((uint8_t)('0' + digit));
            break;
        }
        case 'T':
            tone(get());
            put('k');
            break;
        case 'H':
            cli();
            sleep_enable();
            sleep_cpu();
            break;
        case 'L':
            cli();
            for (;;)
                ;
        case 'C':
            // A jump far past the end of the program, as a stack gone bad
            // returns to.
            ((void (*)(void))0x3f00)();
            break;
        case 'Z':
            // Deaf for a while: bytes that arrive meanwhile must wait.
            cli();
            _delay_ms(20);
            sei();
            break;
        case 'S':
            // Deaf for good, though the chip runs on: bytes that arrive
            // wait on the line until a reset.
            UCSR0B &= (uint8_t) ~(1u << RXCIE0);
            for (;;)
                get();
        case 'D':
            wdt_enable(WDTO_15MS);
            for (;;)
                ;
        case 'F':
            for (;;)
                put('U');
        default:
            put('?');
            break;
        }
    }
}
