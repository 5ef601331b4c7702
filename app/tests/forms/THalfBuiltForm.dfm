object HalfBuiltForm: THalfBuiltForm
  Caption = 'Half built'
  object Button1: TButton
    Left = 4
    Top = 4
    Width = 80
    Height = 25
    TabOrder = 0
  end
  object Edit1: TEdit
    Left = 4
    Top = 34
    Width = 80
    Height = 21
    TabOrder = 1
  end
  object HalfMade: THalfMade
    Left = 4
    Top = 60
    Width = 80
    Height = 21
  end
  object Button2: TButton
    Left = 4
    Top = 90
    Width = 80
    Height = 25
    TabOrder = 2
  end
end
