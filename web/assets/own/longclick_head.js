// A held touch or mouse button (750 ms) raises "longClick" on the element.
(function ($) {
    $.fn.mayTriggerLongClicks = function (options) {
        return this.each(function () {
            var element = $(this);
            element.on('taphold', function () {
                element.trigger('longClick');
            });
        });
    };
    $(function () {
        if ($.isFunction($.touch && $.touch.setTapHoldThreshold))
            $.touch.setTapHoldThreshold(750);
    });
}(jQuery));
