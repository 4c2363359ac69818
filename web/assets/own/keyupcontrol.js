// Enter moves to the next input instead of submitting the form.
(function ($) {
    $(document).on('keyup', 'input[type=text]', function (event) {
        if (event.which !== 13)
            return;
        var inputs = $('input:visible:enabled');
        inputs.eq(inputs.index(this) + 1).focus();
    });
}(jQuery));
