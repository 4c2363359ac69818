// A key typed anywhere on the page goes to the element marked as the key target.
(function ($) {
    $(document).on('keyup', function (event) {
        var target = $('[data-keytarget]').first();
        if (target.length && !$(event.target).is('input, textarea'))
            target.focus();
    });
}(jQuery));
