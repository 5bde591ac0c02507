# A frame of the notification stack with 64 settled bubbles beside a plain map lookup of their ids and stamps.
if(TARGET wrn_app)
    wrn_benchmark(bench_notification_stack
        SOURCES notification_stack_bench.cpp
        LINKS wrn_app wrn_test_support
    )
endif()
