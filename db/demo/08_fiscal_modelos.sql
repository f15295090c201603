-- Demo document models: the paper note that the hand-written M1 form names, the NF-e and the NFC-e.

insert into parmodnf (mod_id, mod_tipo_documento, mod_descricao, mod_modelo_livro, mod_especie_livro,
  mod_modelo_sintegra, mod_modelo_sped) values
  (1, 1, 'Nota Fiscal', '01', 'NF', '01', '01'),
  (2, 1, 'NF-e', '55', 'NFE', '55', '55'),
  (3, 9, 'NFC-e', '65', 'NFCE', '65', '65'),
  -- The NF-e series rows name their model by its number.
  (55, 1, 'NF-e 55', '55', 'NFE', '55', '55');
