#!/usr/bin/perl
# perl tidyPage.pl DATE PAGE
# Tidies, in place, a manual page help2man made from --help, for the manual page linters:
# - help2man dates the page "December 2026", which they cannot read as a date: DATE (YYYY-MM-DD)
#   goes in its place;
# - each paragraph of --help becomes one text line of any length: such lines are wrapped at 78
#   columns (the text is filled, so the page reads the same), and a piece that would start with
#   a dot or an apostrophe, which roff takes for a request, is escaped with \&.
use strict;
use warnings;

my ($date, $page) = @ARGV;
open(my $in, '<', $page) or die "$page: $!\n";
my @lines = <$in>;
close($in);

my $dated = 0;
my @out;
my $emit = sub {
    my ($text) = @_;
    $text =~ s/^([.'])/\\&$1/;
    push @out, "$text\n";
};
for my $line (@lines) {
    $dated = 1 if $line =~ s/^(\.TH \S+ "\d+") "[A-Za-z]+ \d+"/$1 "$date"/;
    if ($line =~ /^[.']/ || length($line) <= 81) {
        push @out, $line;
        next;
    }
    my $current = '';
    for my $word (split ' ', $line) {
        if ($current ne '' && length($current) + 1 + length($word) > 78) {
            $emit->($current);
            $current = $word;
        } else {
            $current = $current eq '' ? $word : "$current $word";
        }
    }
    $emit->($current) if $current ne '';
}
die "$page: no date to replace in its .TH line\n" unless $dated;
open(my $out, '>', $page) or die "$page: $!\n";
print $out @out;
close($out) or die "$page: $!\n";
