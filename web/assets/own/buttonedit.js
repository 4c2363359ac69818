// An edit with a button at its right end: a list, a barcode scan, or a call.
(function ($) {
    $.fn.buttonedit = function (options) {
        return this.each(function () {
            var edit = $(this);
            if (navigator.userAgent.indexOf('Firefox') >= 0 && edit.css('display') === 'inline')
                edit.css('border', 'none');
            var position = edit.css('position') === 'static' ? 'relative' : edit.css('position');
            var wrapper = $('<span class="Button_Wrapper"></span>').attr('id', options.editname + '_Button_Wrapper').css({
                display: edit.css('display'), 'float': edit.css('float'), top: edit.css('top'), right: edit.css('right'),
                bottom: edit.css('bottom'), left: edit.css('left'), position: position
            });
            edit.wrap(wrapper);
            edit.css({ position: 'relative', top: 'auto', right: 'auto', bottom: 'auto', left: 'auto' });
            var height = edit.outerHeight();
            var picture = options.barcodescn ? '../$/js/barcode.png' : '../$/js/down.png';
            var button = $('<button type="button" tabindex="-1"></button>').attr('id', options.editname + '_button')
                .addClass('buttonedit_button' + (edit.prop('disabled') ? ' buttonedit_button_disabled' : ''))
                .css({
                    display: 'block', position: 'absolute', width: '32px', height: height + 'px',
                    background: 'url("' + picture + '") no-repeat 16px ' + ((height - 16) / 2) + 'px',
                    'text-indent': '-9000px', border: 'none', cursor: 'pointer', padding: 0, 'line-height': 0,
                    'vertical-align': 'top', 'z-index': 2000, margin: '0 3px 0 0'
                });
            edit.after(button);
            button.css({
                top: (parseInt(edit.css('margin-top'), 10) + (edit.height() - button.height()) / 2) + 'px',
                left: (parseInt(edit.css('margin-left'), 10) + edit.width() - button.width() - parseInt(button.css('margin-right'), 10)) + 'px'
            });
            button.on('click', function () {
                if (options.barcodescn) {
                    var back = window.location.href.split('#')[0] + '#element=' + options.editname + '&value={CODE}';
                    window.location.replace('zxing://scan/?ret=' + encodeURIComponent(back));
                } else if (options.submitselect) {
                    ShowCombo({ submitselect: options.submitselect, items: options.items, HTMLName: options.editname, multiselect: options.multiselect });
                } else if (options.items) {
                    ShowCombo({ items: options.items, HTMLName: options.editname, multiselect: options.multiselect, checkeditems: $('#' + options.editname).attr('checkeditems') });
                } else if (options.async) {
                    executeAjaxEvent('&acnt=buttonclick', null, options.editname + '.DoAsyncCommand', false, null, false);
                } else {
                    SubmitClickConfirm(edit.attr('id'), 'buttonclick', true, '');
                }
            });
        });
    };
}(jQuery));
