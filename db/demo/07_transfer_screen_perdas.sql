-- Losses of the demo chain: the CFOP of losses inside the state (the chart-of-accounts link of the
-- losses operation comes with the posting run's demo data).
insert into scfcfo (cfo_cfop, cfo_tipo, cfo_descricao) values (5927, 14, 'PERDAS E VENCIMENTOS');
