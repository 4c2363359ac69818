// A list of choices in a dialog: single choice answers at once, multiple
// choice with the "Tamam" button.
function ShowCombo(options) {
    var container = $('<div style="height:300px; overflow:scroll"></div>');
    var edit = $('#' + options.HTMLName);
    var checkedText = options.checkeditems !== undefined ? options.checkeditems : (edit.attr('checkeditems') || '');
    var checked = String(checkedText).split(',');
    var dialog;
    $.each(options.items, function (i, entities) {
        // Items come with HTML references; shown as the text they stand for.
        var item = $('<textarea></textarea>').html(entities).text();
        var child;
        if (options.multiselect) {
            child = $('<div></div>');
            var box = $('<input type="checkbox">').attr('id', 'chk_' + i).attr('data-label', item);
            if ($.inArray(String(i), checked) >= 0)
                box.prop('checked', true);
            child.append(box);
            box.prettyCheckable({ label: item });
            child.css('margin-bottom', '5px');
        } else {
            var cls = 'btn btn-default';
            if (options.style && options.style.length)
                cls = options.style[i] ? options.style[i] : 'btn btn-default';
            child = $('<input type="button">').val(item).attr('class', cls);
            child.attr('style', 'width:100%;height:40px;cursor:pointer;border:1px solid #ccc;border-radius: 4px;font-weight: bold;margin-bottom:3px;');
            child.on('click', function () {
                if (options.submitselect) {
                    SubmitClickConfirm(options.HTMLName, 'clickindex=' + i, true, '');
                } else {
                    executeAjaxEvent('&clickindex=' + i, null, options.HTMLName + '.DoAsyncCommand', false, null, false);
                    dialog.close();
                }
            });
        }
        child.attr('clickindex', i);
        container.append(child);
    });
    var buttons = [{ label: 'Vazgeç', action: function (d) { d.close(); } }];
    if (options.multiselect) {
        buttons.push({
            label: 'Tamam',
            action: function (d) {
                var numbers = [];
                container.find('input[type=checkbox]').each(function () {
                    if (this.checked)
                        numbers.push(this.id.substring(4));
                });
                executeAjaxEvent('&checkeditems=' + numbers.join(','), null, options.HTMLName + '.DoAsyncCommand', false, null, false);
                d.close();
            }
        });
    }
    dialog = BootstrapDialog.show({
        title: 'Seçiniz',
        message: container,
        animate: false,
        buttons: buttons,
        onhidden: function () {
            container.children().off();
            container.remove();
        }
    });
    return dialog;
}
