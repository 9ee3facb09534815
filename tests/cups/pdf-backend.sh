#!/bin/sh
# CUPS backend of the test queue: keeps each job in the folder of its device URI
# (fiskalo-pdf:/FOLDER) as job-ID.pdf.
# Called without arguments, it names its device class, as cupsd asks every backend.
if [ $# -eq 0 ]; then
    echo 'file fiskalo-pdf "Fiskalo" "Fiskalo test PDF backend"'
    exit 0
fi
umask 022
job=$1
folder=${DEVICE_URI#fiskalo-pdf:}
input=${6:--}
raw="$folder/job-$job.data"
if [ "$input" = - ]; then cat >"$raw"; else cat "$input" >"$raw"; fi || exit 1
# PDF as the queue's filters hand it on; PostScript (a job sent as such) made into PDF the way
# the cups-pdf backend makes it.
case $(head -c 5 "$raw") in
%PDF-) cp "$raw" "$folder/job-$job.pdf.part" ;;
*) gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=pdfwrite -sOutputFile="$folder/job-$job.pdf.part" "$raw" || exit 1 ;;
esac
rm -f "$raw"
mv "$folder/job-$job.pdf.part" "$folder/job-$job.pdf"
echo "$3" >"$folder/job-$job.title"
exit 0
